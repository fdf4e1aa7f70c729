// The year record of ROK: the accounting year with its income-tax scale.
// WYMUSROK makes sure a year has its record; EdycjaRoku edits it; the
// launcher SkalaPodatkowa opens the editor on the working year's record.
#pragma once

#include "platform/os/Status.h"
#include "platform/runtime/Object.h"
#include "platform/ui/OknoEdycji.h"
#include "years/EditAfterClosingWindows.h"

#include <optional>

namespace zv {

class PoleLiczby;
class PoleSkaliPodatkowej;

class EdycjaRoku : public OknoEdycji {
public:
    EdycjaRoku(std::string title, int workArea = 0, long record = -1, Browser *browser = nullptr);
    std::string_view className() const override { return "EDYCJAROKU"; }

    static constexpr const char *kRokBledny = "Pole roku księgowego zostało podane błędnie";

    PoleLiczby *poleRoku() const;
    PoleSkaliPodatkowej *poleSkali() const;

    // The dialog of a new tax year on the current work area (ROK): appends
    // the year's record, fetches the year's scale, waits for its accept
    // (lNoWait: saves at once) and saves it.
    static void otworz(std::optional<int> nYear = std::nullopt, bool lNoWait = false);

protected:
    void TworzPola() override;
    void WypelnijPola() override;
    bool PolaWypelnione() override;
    bool ZapiszZmiany() override;
    bool SaZmiany() override;
    std::string IstniejeKluczSQL() override;
    // The year and its scale into the current row of `t` (its lock held).
    Status zapiszPola(Table &t);
    OpisRekordu opisRekordu() const override
    {
        return {"zmienił skalę podatkową tego roku", "usunął ten rok podatkowy", "skalę podatkową"};
    }
};

// Makes sure ROK exists and holds the year's record: a missing record is
// made with the year's scale, and, for a company taxed at the flat rate,
// with the layout the user confirms.
// False when the record could not be written (the user was told).
bool WYMUSROK(int nYear);

class SkalaPodatkowa : public EditAfterClosingWindows<SkalaPodatkowa, EdycjaRoku> {
public:
    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }

    static constexpr const char *kPytanie =
        "Należy zamknąć wszystkie okna, aby dokonać edycji skali podatkowej. Czy chcesz to zrobić teraz?";
    static constexpr const char *kTytulOkna = "Edycja skali podatkowej";
};

} // namespace zv
