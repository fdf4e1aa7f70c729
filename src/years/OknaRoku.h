// What the windows of the years share: the question that closes the other
// windows first, the wizard run, and the dialogs editing a year's ROK record.
#pragma once

#include "platform/runtime/Decimal.h"
#include "platform/runtime/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zv {

class Kreator;
class OknoEdycji;
class PoleLiczby;

// The query on the year's ROK record ({1}: the year).
inline constexpr const char *kZapytanieRoku = "FROM ROK WHERE ROK_KS={1}";

// A field's number; 0 for anything else.
Decimal liczbaPola(const Value &v);

// With more than `dozwolone` windows open, asks `pytanie`: false when the
// user keeps them, otherwise closes them and answers true.
bool zamknijOknaZaZgoda(const char *pytanie, int dozwolone = 0);

// Runs a year wizard once the other windows are closed: opens it in `slot`,
// shows the first step and waits until it ends; false when the user keeps
// the windows or the wizard does not open. `zamkniety` (the wizard kept
// alive while it closes itself) is let go at the end.
bool prowadzKreator(std::weak_ptr<Kreator> &slot, std::shared_ptr<Kreator> &zamkniety, const char *pytanie,
                    const std::string &tytul, const std::string &podpis, const std::function<void()> &start);

// The "Pobierz" button next to the editor's own buttons, added once.
void dodajPrzyciskPobierz(OknoEdycji &okno, std::function<void()> pobierz);

// Runs an open year dialog for `year` in its fixed form (the year field
// locked, only accept and close, centred) after `pobierz`, until its accept
// or close (lNoWait: not at all), then `zapisz` and destroys it. Closing
// counts as the accept: the dialog cannot be cancelled.
void prowadzOknoRoku(OknoEdycji &okno, PoleLiczby &rok, int year, bool lNoWait,
                     const std::function<void()> &pobierz, const std::function<void()> &zapisz);

// Closes the query result held in `area` (and only it).
void zamknijWynikZapytania(int area);

// Makes sure the working year has its ROK record (after the other windows are
// closed, see kPytanie of the launchers) and opens the query on it: the query's
// work area, 0 without one, or nothing when the user keeps the windows.
std::optional<int> rekordRokuKsiegowego(const char *pytanie);

} // namespace zv
