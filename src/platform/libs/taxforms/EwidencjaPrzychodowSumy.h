// The sums of the flat-rate revenue register of a month for each owner:
// his share of every rate's revenue, the contributions he deducts and his
// flat-rate tax (Zaliczki.h). Paid quarterly, the tax is that of the
// quarter up to the month.
#pragma once

#include "platform/libs/taxforms/DanePodatnika.h"
#include "platform/libs/taxforms/Formularz.h"

#include <optional>
#include <vector>

namespace zv {

class EwidencjaPrzychodowSumy : public Formularz {
public:
    EwidencjaPrzychodowSumy(int rok, int miesiac, bool kwartalnie);

    // The owners, as wspolnicy() lists them without a choice; none when
    // their table could not be read, and then `bladWspolnikow` says why.
    const std::vector<Wspolnik> &wspolnicy() const { return m_wspolnicy; }
    const Status &bladWspolnikow() const { return m_bladWspolnikow; }
    // Turns to the owner at this position (from 1); the failure of reading
    // his data (none are then shown).
    Status ustawWspolnika(int pozycja);
    // The owner's flat-rate tax; nothing without an owner, or for a year
    // without rules.
    // Nothing when the owner's data is missing or a rate is (brakStawek).
    std::optional<Decimal> kwota() const;
    // True when revenue of the period sits in a register column whose
    // flat-rate tax rate the year's layout does not give: the tax cannot be
    // worked out, and 0 would be a wrong amount.
    bool brakStawek() const;

    std::optional<Decimal> przelew() const override { return kwota(); }
    std::string proponowanaNazwaWydruku() const override;
    PrintedList wydruk() const override;

private:
    std::vector<MiesiacPodatnika> okres() const;

    int m_rok, m_miesiac;
    bool m_kwartalnie;
    std::vector<Wspolnik> m_wspolnicy;
    Status m_bladWspolnikow;
    std::optional<DanePodatnika> m_dane;
};

} // namespace zv
