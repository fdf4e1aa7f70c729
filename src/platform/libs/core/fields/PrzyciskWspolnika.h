// Main-owner picker: offers the company's other owners and partners of the
// year and holds the PESEL of the one chosen. The people are the records of
// the working year's partner table (global KatalogKorzenia and RokKsiegowy);
// the record nExceptXqlRecNo (the person being edited, 0 for none) and people
// without a PESEL are never offered. A PESEL set from code that no person offered
// carries is kept all the same.
#pragma once

#include "platform/os/Status.h"
#include "platform/ui/PoleZwijane.h"

#include <functional>
#include <string>
#include <vector>

namespace zv {

class PrzyciskWspolnika : public PoleZwijane {
public:
    struct Osoba {
        long recNo = 0;
        std::string pesel;
        std::string nazwa; // as the list shows it: "Kowalski Jan"
    };

    PrzyciskWspolnika(Widget *parent, Point pos, Size size = {200, 20});
    std::string_view className() const override { return "PRZYCISKWSPOLNIKA"; }

    void ustawDana(const std::string &pesel);
    const std::string &pobierzDana() const { return m_pesel; }
    bool brakWartosci() const;
    Value value() const override { return Value(m_pesel); }
    // Reads the people again (the list may have changed since).
    void odswiez();

    long nExceptXqlRecNo = 0;

    // The people of the working year's partner table, in record order; the
    // failure when the table cannot be opened or read to its end.
    static Result<std::vector<Osoba>> wspolnicyRoku();

protected:
    bool userInput(const EventParam &value) override;

private:
    std::string m_pesel;
    std::vector<std::string> m_pesels; // of the items, in their order
};

} // namespace zv
