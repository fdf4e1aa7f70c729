// The income-tax-scale field: the scale columns of one ROK row (thresholds,
// rates, the reducing amount and the number of thresholds) as number
// fields inside one rectangle. bRok gives the year the field works for.
#pragma once

#include "platform/ui/Field.h"

#include <array>
#include <functional>

namespace zv {

class PoleLiczby;

class PoleSkaliPodatkowej : public Field {
public:
    PoleSkaliPodatkowej(Widget *parent, Point pos, Size size);
    std::string_view className() const override { return "POLESKALIPODATKOWEJ"; }

    // The year the scale belongs to.
    std::function<long()> bRok;

    // The scale columns, in the order the field shows them.
    static constexpr std::array<const char *, 13> kKolumny = {
        "PROG_POD1", "PROG_POD2", "PROG_POD3", "STAWKA1",   "STAWKA2",  "STAWKA3", "STAWKA4",
        "PROG_RUP1", "PROG_RUP2", "PROG_RUP3", "PROG_RUP4", "ULGA_POD", "ILOSC_PR"};

    // From the scale columns of the current row of the current work area.
    void wypelnijPola();
    // True when a shown value differs from the current row.
    bool saZmiany() const;
    static constexpr const char *kLiczbaProgowBledna =
        "Liczba progów może wynosić od 0 do 3: skala ma trzy progi podatkowe.";
    // True when the scale may be saved: the number of thresholds is 0 to 3;
    // otherwise the user is told so and the field gets the focus.
    bool polaWypelnione() const;
    // Writes the scale columns into the current row (the caller holds its lock).
    void zapiszZmiany() const;
    // Shows the built-in scale of the year bRok gives; false when there is
    // none (the user is told so).
    bool pobierz();

    // The field of a column (by its index in kKolumny).
    PoleLiczby *pole(std::size_t i) const { return m_pola[i]; }
    Decimal wartosc(std::string_view kolumna) const;

    // The field as a whole has no value of its own: its number fields hold it.
    Value value() const override { return {}; }

protected:
    bool userInput(const EventParam &) override { return false; }

private:
    // The last published scale for a year after it, with a notice saying so.
    bool pobierzPonadTabele(long year);

    std::array<PoleLiczby *, 13> m_pola{};
};

} // namespace zv
