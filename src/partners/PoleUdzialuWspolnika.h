// The share-history field of the partner editor: a list of rows {date from
// which a share applies, share in percent} with the buttons "Dodaj",
// "Edytuj" and "Usuń" and their small dialogs. The partner editor loads it
// from, compares it with and saves it into the current record of the current
// work area (WSPOLNIK), always holding the record lock when it saves.
//
// The rows are the browser's aArray: each row is the array {date, share}.
// Row 1 is dated 1 January of RokKsiegowy and cannot be deleted; a row dated
// 1 January keeps its date.
#pragma once

#include "partners/Udzialy.h"
#include "platform/ui/OknoModalne.h"
#include "platform/ui/WdgStaticScalable.h"

#include <memory>
#include <vector>

namespace zv {

class PoleDaty;
class PoleZlotowki;
class PrzyciskZIkona;
class Przegladarka;

class PoleUdzialuWspolnika : public WdgStaticScalable {
public:
    // Builds the field with its list and buttons at once.
    PoleUdzialuWspolnika(Widget *parent, Point pos, Size size);
    ~PoleUdzialuWspolnika() override;
    std::string_view className() const override { return "POLEUDZIALUWSPOLNIKA"; }

    Przegladarka *oPrzegladarka = nullptr;

    // ---- What the partner editor calls (the record current in the current area) ----
    // Rebuilds the rows from the current record.
    void wypelnijPola();
    // A company of one natural person: the single row {1 January, 100}.
    PoleUdzialuWspolnika *ustawDlaJednejOsoby();
    // Whether the rows would store differently from the current record.
    bool saZmiany() const;
    // Writes UDZIAL01..12 and ZMIANA01..12 into the current record; the
    // caller holds its lock. False (with the table's error) when a write failed.
    bool zapiszZmiany();
    // False after a failure box when a month-start share exceeds 100 % or a
    // month's changes do not fit their column.
    bool waliduj();

    // ---- The buttons and dialogs ----
    void Nowy();
    void Edytuj();
    bool Usun();
    bool dodajNowy(Date date, const Decimal &share);
    bool edytujZapisz(Date date, const Decimal &share);

    // The rows as values (for the stored form and tests).
    std::vector<WierszUdzialu> wiersze() const;
    void ustawWiersze(const std::vector<WierszUdzialu> &rows);
    // Twelve month-start shares and twelve change texts of the rows.
    std::array<Decimal, 12> udzial() const { return udzialy::udzial(wiersze()); }
    std::array<std::string, 12> zmiana() const { return udzialy::zmiana(wiersze()); }

    // The open add or edit dialog and its fields (nullptr when none is open).
    struct Dialog {
        std::shared_ptr<OknoModalne> okno;
        PoleDaty *data = nullptr;
        PoleZlotowki *udzial = nullptr;
        PrzyciskZIkona *ok = nullptr;
        PrzyciskZIkona *anuluj = nullptr;
    };
    const Dialog &dialog() const { return m_dialog; }

private:
    void otworzDialog(const std::string &title, bool edycja);
    void zamknijDialog();
    void sortuj();
    int rok() const;

    Dialog m_dialog;
};

} // namespace zv
