// The list of items a month-end run prepared: a row for each document file,
// each XML file beside one, each amount to pay without a file of its own and
// each problem found, and after them one row that stands for all of them.
// The user ticks which files go out (column 1), which rows' descriptions go
// into the summary text (column 5), renames a file's row and opens a file.
//
// Every row is an array of 14 elements; read them by name through kolumna:
//   1 kind (1 entry row, 2 the for-all row), 2 OSTRZEZENIE (warning),
//   3 ZALACZ (ticked for output), 4 DOOPISU (description into the summary),
//   5 KOD, 6 PODKOD, 7 NAZWA, 8 KWOTA, 9 PLIK (full path; "" information row,
//   NIL no file), 10 ORIENTATION, 11 TERMIN (due date), 12 NR (account),
//   13 OPIS (description), 14 PESEL.
#pragma once

#include "platform/runtime/Value.h"
#include "platform/ui/PrzegladarkaEdytowalna.h"

#include <functional>
#include <string>

namespace zv {

// The amount to pay of a row and what goes with it; NIL when not given.
struct Platnosc {
    Value kwota;
    Value termin;
    Value nr;
    Value opis;
    std::string pesel;
};

class PrzegladarkaZakonczeniaOkresu : public PrzegladarkaEdytowalna {
public:
    enum Element {
        kRodzaj = 1,
        kOstrzezenie,
        kZalacz,
        kDoOpisu,
        kKod,
        kPodkod,
        kNazwa,
        kKwota,
        kPlik,
        kOrientacja,
        kTermin,
        kNr,
        kOpis,
        kPesel,
        kElementy = kPesel
    };
    static constexpr int kWpis = 1;
    static constexpr int kWszystkie = 2;
    static constexpr int kRgbOstrzezenie = 0xD9534F, kRgbOstrzezenieCiemny = 0x8E261D;
    static constexpr int kRgbWszystkie = 0x5BC0DE, kRgbWszystkieCiemny = 0x205295;

    PrzegladarkaZakonczeniaOkresu(Widget *parent, Point pos, Size size);
    std::string_view className() const override { return "PRZEGLADARKAZAKONCZENIAOKRESU"; }

    // Shown in front of every name in column 3.
    std::string cPrefiks;
    // The owner's change callback (may be empty).
    std::function<void()> bUpdate;

    // An entry row for the PDF the print engine wrote last (cDrukPDFNazwaPliku).
    void dodajZalacznik(bool tick = true, std::string kod = {}, std::string podkod = {},
                        Platnosc platnosc = {});
    // An information row without a file.
    void dodajInfo(std::string nazwa = {}, std::string kod = {}, std::string podkod = {},
                   Platnosc platnosc = {});
    // An entry row for a given file.
    void dodajPlik(bool tick, std::string kod, std::string podkod, const std::string &path);
    // A problem row.
    void dodajBlad(std::string text);

    Value pustyWiersz() override;
    Value wierszWszystkich() const;
    ArrayRef pustaTablica();
    bool pelnyWiersz(int) override { return true; }

    // The position of a named element; an unknown name (letter case counts)
    // raises "Nieznana kolumna <name>".
    static int kolumna(std::string_view name);
    bool czyWierszToWpis(int n) const;
    // The ticked descriptions, separated by an empty line.
    std::string opis() const;
    void uaktualnijWierszWszystkich();
    void zmianaDlaWszystkich(int n);
    int kolorWiersza(int row) override;

    // The element of row n (both from 1).
    const Value &element(int row, int element) const;

protected:
    Field *edytuj(Point cell) override;

private:
    void dodaj(Value row, const Value &kwota, const std::string &kod, const std::string &podkod,
               const std::string &pesel);
    void otworzPlik();
};

} // namespace zv
