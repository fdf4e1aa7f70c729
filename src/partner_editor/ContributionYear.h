// The owner's yearly ZUS and health contribution table: a computation object
// that reads the editor's settings through feeders, and the month list that
// shows it. This is the plainest working form of the payroll library's
// computation: it keeps, stores and reloads the bases the user enters and
// fills them from a starting month; the contribution rules themselves are
// the payroll library's.
//
// A month row is an array {month, social base, health base, variant code,
// sickness insurance}; the stored form (memo ZUS_WSP) is an XML text.
#pragma once

#include "partner_editor/PartnerLibraries.h"
#include "platform/runtime/Value.h"
#include "platform/ui/Przegladarka.h"

#include <functional>
#include <memory>
#include <string>

namespace zv {

// Settings the computation asks the editor for while it computes.
struct ZusFeeders {
    std::function<bool()> ksiegowanieSkladekZUSDoPKPiR;
    std::function<bool()> ksiegowanieFPDoPKPiR;
    std::function<bool()> ksiegowanieSkladekZdrowotneDoPKPiR;
    std::function<bool()> dodawanieSkladekZdrowotnychDoKosztow;
    std::function<bool()> skladkiOdliczaneWDanymMiesiacu;
    std::function<bool()> nieObliczajZdrowotnego;
    std::function<std::string()> wakacjeZUS;
    std::function<std::string()> wakacjeZUSzwolnienieZchorobowego;
    std::function<const OkresyZwolnienia &()> okresyZwolnienia;
    std::function<Date()> dataRozpoczeciaDzialalnosci;
};

class ContributionYear {
public:
    enum Column { kMonth = 0, kSocialBase, kHealthBase, kVariant, kSickness, kColumns };

    std::string cNazwisko;
    std::string cPESEL;
    std::string cKodTytuluUbezpieczen;
    int nPIT5L = 0;
    int nRok = 0;
    bool lPobranoOstatniRok = false;
    std::function<int()> pit5L;
    ZusFeeders feeders;

    // Loads the stored table; an empty or unreadable text gives twelve
    // empty months of nRok.
    void fromXML(const std::string &xml);
    // The text to store: equal contents give equal text.
    std::string toXML() const;
    void fromArray(const ArrayRef &months);
    ArrayRef toArray() const;
    // The table computed from the rows given (a new array).
    ArrayRef oblicz(const ArrayRef &months);
    // Fills the bases from `fromMonth` on for the variant; nullptr when
    // nothing was filled.
    ArrayRef wypelnijPodstawePelna(const ArrayRef &months, int fromMonth, const std::string &variant,
                                   bool sickness, bool health, Date birthDate, Date startDate,
                                   const std::string &suspension, const std::string &pesel);
    // A month's bases (1..12); zero when there is none.
    Decimal podstawaUbezpieczeniaSpolecznego(int month) const;
    Decimal podstawaUbezpieczeniaZdrowotnego(int month) const;

    int computations() const { return m_computations; }
    static ArrayRef emptyMonths();

private:
    ArrayRef m_months = emptyMonths();
    int m_computations = 0;
};

// The month list of the ZUS tab: `oZUS` computes, `aArray` holds the rows
// shown.
class ContributionTable : public Przegladarka {
public:
    ContributionTable(Widget *parent, Point pos, Size size);

    std::shared_ptr<ContributionYear> oZUS;
    ZusFeeders feeders;
    ArrayRef getArray() const { return aArray; }
};

} // namespace zv
