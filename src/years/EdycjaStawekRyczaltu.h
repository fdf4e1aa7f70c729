// The flat-rate register layout of one accounting year: after the four
// fixed columns, one column per flat-rate tax rate in rate order, each
// optionally followed by a column summing the rate columns before it. The
// layout lives in the year's ROK record (STAWKAR1..9 the percents, SUMAR1..9
// the count summed by the column after rate k). The editor builds it; a save
// re-points the ledger accounts whose rate moved to another number.
#pragma once

#include "platform/runtime/Decimal.h"
#include "platform/runtime/Object.h"
#include "platform/ui/OknoEdycji.h"
#include "years/EditAfterClosingWindows.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zv {

class Przegladarka;
class PoleLiczby;

// One column of the layout: a rate {numer k, its percent} or a sum {numer of
// the rate before it, the count of rate columns it totals}.
struct KolumnaRyczaltu {
    bool suma = false;
    int numer = 0;
    Decimal wartosc;
    friend bool operator==(const KolumnaRyczaltu &, const KolumnaRyczaltu &) = default;
};

// Nine percents by rate number; 0 for a number not in use.
using StawkiRyczaltuRoku = std::array<Decimal, 9>;
// A year's rates: the year (its ROK record), or the rates themselves.
using StawkiLubRok = std::variant<std::monostate, int, StawkiRyczaltuRoku>;

class EdycjaStawekRyczaltu : public OknoEdycji {
public:
    EdycjaStawekRyczaltu(std::string title, int workArea = 0, long record = -1, Browser *browser = nullptr);
    std::string_view className() const override { return "EDYCJASTAWEKRYCZALTU"; }

    static constexpr const char *kTytul = "Edycja stawek ryczałtu";
    static constexpr const char *kRokBledny = "Pole roku księgowego zostało podane błędnie";

    // The columns in register order, and what the list shows of them.
    std::vector<KolumnaRyczaltu> Typ;
    struct Wiersz {
        long kolumna = 0;
        std::string opis;
        std::string wartosc;
    };
    std::vector<Wiersz> aRyczalt;
    Przegladarka *Przegladarka_ = nullptr;
    std::array<PrzyciskZIkona *, 4> PrzyciskRyczalt{};

    // The 18 fields STAWKAR1..9, SUMAR1..9 with their values from Typ.
    std::vector<std::pair<std::string, Decimal>> pelnaTabelaRyczaltu() const;
    // Shows the year's built-in layout; false (after a failure box) without one.
    bool pobierz();
    // Rebuilds the list from Typ; with lFetch an empty layout is replaced by
    // the year's built-in one.
    void aktualizuj(bool lFetch = false);
    void NowaStawka();
    void NowaSuma();
    // Row n (default: the list's current row), from 1.
    void UsunRyczalt(std::optional<int> n = std::nullopt);
    void EdycjaRyczaltu(std::optional<int> n = std::nullopt);
    // The year field.
    PoleLiczby *poleRoku() const;
    // The small window editing one column, while it is open.
    std::shared_ptr<Window> oknoKolumny() const { return m_oknoKolumny.lock(); }

    // Runs the editor for one year on the current work area's ROK record and
    // waits for its accept (lNoWait: saves at once); the year's built-in
    // layout replaces the stored one.
    static void otworz(std::optional<int> nYear = std::nullopt, bool lNoWait = false);
    // Re-points the working year's ledger accounts from the old rates' columns
    // to the columns where the same percents stand in the new rates.
    static void migracjaKontKsiegowych(const StawkiLubRok &oldRates, const StawkiLubRok &newRates);

protected:
    void TworzPola() override;
    void WypelnijPola() override;
    bool PolaWypelnione() override;
    bool ZapiszZmiany() override;
    bool SaZmiany() override;
    std::string IstniejeKluczSQL() override;

private:
    int biezacyWiersz() const;
    void usunWiersz(std::size_t index);
    std::weak_ptr<Window> m_oknoKolumny;
    // The layout proposed at loading for a record without one (its 18
    // fields); empty when the record had a layout.
    std::vector<std::pair<std::string, Decimal>> m_proposedLayout;
};

// The launcher the module libraries create by name: edits the working
// year's layout after the other windows are closed.
class StawkiRyczaltu : public EditAfterClosingWindows<StawkiRyczaltu, EdycjaStawekRyczaltu> {
public:
    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }

    static constexpr const char *kPytanie =
        "Należy zamknąć wszystkie okna, aby dokonać edycji stawek ryczałtu. Czy chcesz to zrobić teraz?";
    static constexpr const char *kTytulOkna = EdycjaStawekRyczaltu::kTytul;
};

// The year's built-in ROK row, when the data dictionary has one.
std::optional<std::vector<std::pair<std::string, Value>>> wbudowanyRokRow(long year);

} // namespace zv
