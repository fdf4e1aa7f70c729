#include "platform/db/catalog/ReferenceFigures.h"

#include "platform/figures/ContributionFigures.h"

namespace zv {

std::optional<Decimal> wsplacFigure(std::string_view field, int year, int month)
{
    if (field == "PODSTAWA_Z") {
        if (const auto fixed = figures::healthFixedBase(year))
            return fixed;
        const figures::ContributionRates *rates = figures::contributionRates(year);
        const Decimal share = rates ? figures::figure(rates->settingsHealthShare) : Decimal();
        const auto wage = figures::flatRateAverageWage(year);
        if (!wage || share.isZero())
            return std::nullopt;
        return (*wage * share).rounded(2);
    }
    if (field == "PODSTAWA_P")
        return figures::preferentialSocialBase(year, month);
    if (field == "SWP")
        return figures::flatRateAverageWage(year);
    if (field == "MAX_ODL_Z")
        return figures::linearHealthLimit(year);
    if (field == "WYPADKOWE" || field == "WYPADKOWEW")
        return figures::accidentRate(year, month);
    return std::nullopt;
}

} // namespace zv
