// A lookup field: it shows one field of a catalogue row and keeps the chosen
// row's values of the fields listed in `pola` in `Rekord`. The user types
// the shown value (it must be the value of a row) or picks the row from the
// catalogue's list, which the button right of the field opens.
#pragma once

#include "platform/ui/PoleTekstowe.h"

#include <memory>
#include <string>
#include <vector>

namespace zv {

class PrzyciskZIkona;
class Window;

class PolePrzegladarki : public PoleTekstowe {
public:
    // `plik` the catalogue, `pola` its fields (the first is the shown one),
    // `opis` the list's column headings (an empty one: no column), `dlugosc`
    // the column widths, `start` the values of `Rekord` while no row is
    // chosen.
    PolePrzegladarki(Widget *parent, Point pos, Size size, std::string plik, std::vector<std::string> pola,
                     std::vector<std::string> opis, std::vector<int> dlugosc, std::vector<Value> start);
    std::string_view className() const override { return "POLEPRZEGLADARKI"; }

    const std::string plik;
    const std::vector<std::string> pola;
    const std::vector<std::string> opis;
    const std::vector<int> dlugosc;
    // The chosen row's values of `pola`; the start values when none is chosen.
    std::vector<Value> Rekord;

    // The shown value, trimmed.
    std::string PobierzDana() const;
    // Shows the value and chooses the catalogue's row that has it; false
    // (and the start values) when no row has it.
    bool UstawDana(const std::string &value);
    // True while `Rekord` holds a catalogue row.
    bool wybrany() const { return m_wybrany; }

    // Opens the catalogue's list; choosing a row sets the field.
    void wybierz();
    Window *lista() const { return m_lista.get(); }
    PrzyciskZIkona *przycisk() const { return m_przycisk; }

protected:
    bool userInput(const EventParam &value) override;

private:
    void zamknijListe(bool accept);

    std::vector<Value> m_start;
    bool m_wybrany = false;
    PrzyciskZIkona *m_przycisk = nullptr;
    std::shared_ptr<Window> m_lista;
    std::shared_ptr<Window> m_zamknietaLista;
    int m_obszar = 0;
};

} // namespace zv
