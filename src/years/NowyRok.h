// Creation of an accounting year: the two-step wizard in which the user
// chooses the year (and sees the year it is built from), and the creation
// itself, which the program also runs without a window. A year exists
// exactly when the data root holds its folder.
//
// With a base year the new year starts as a copy of the base year's company
// record, equipment, ledger accounts and partners (then reset for a new
// year), with the vehicles still in use, the year-end stock-taking value as
// its opening value, and what the fixed-asset and payroll libraries carry
// themselves. Without one every table of the year starts empty.
#pragma once

#include "platform/runtime/Date.h"
#include "platform/runtime/Decimal.h"
#include "platform/runtime/Object.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zv {

class Kreator;
class Window;

class NowyRok : public Object {
public:
    // Proposes the year after the working one; builds no window.
    NowyRok();

    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }

    // The year utworz() creates; callers may set it first.
    long Rok = 0;
    // The year the new one is built from; none for a year made from nothing.
    std::optional<long> RokPoprzedni;
    // The company editor a successful utworz() opened.
    std::shared_ptr<Window> oOkno;

    // Shows the wizard and waits until it is gone; false when the user keeps
    // the other windows open (nothing is shown then).
    bool Kreator();
    // The wizard's two steps.
    void wybierzRok();
    void Koniec();
    // Creates the year `Rok`: true with the company editor open in oOkno;
    // false, with the reason shown, when the year exists or cannot be made.
    // Afterwards RokKsiegowy, MiesiacKsiegowy and KatalogDanych point at Rok.
    // A year made without a base year is marked as being made until the
    // editor has saved its company record.
    bool utworz();

    // The wizard while it is open.
    std::shared_ptr<zv::Kreator> oKreator() const { return m_wizard.lock(); }

    static constexpr const char *kSekcja = "Zmiana roku księgowego";
    static constexpr const char *kPytanie =
        "Przed rozpoczęciem tworzenia nowego roku księgowego należy zamknąć "
        "wszystkie okna. Czy chcesz to zrobić teraz?";

private:
    bool utworzZBazy(const std::string &baseFolder, const std::string &newFolder, int year, int baseYear);
    std::weak_ptr<zv::Kreator> m_wizard;
    std::shared_ptr<zv::Kreator> m_zamkniety;
};

// Switches the working year to `nYear`: its options, its company, the toolbar.
void ZMIANAROKUKSIEGOWEGO(int nYear);

// Partners of a new year made from a base year: monthly amounts zeroed,
// yearly choices cleared, contribution tables rebuilt from December of the
// base year, one share for the whole year (the one in force on the base
// year's last day); then every partner's contributions are computed again.
// Works on the working year's WSPOLNIK; the first write that fails stops it
// and is returned.
Status przeniesWspolnikow(int baseYear, const Date &businessStart, const std::string &suspension);

// The contribution variant a partner's new year starts with: by the
// insurance-title code, "U" when December of the base year had no full base.
std::string wariantSkladek(const Decimal &decemberBase, std::string_view titleCode);

} // namespace zv
