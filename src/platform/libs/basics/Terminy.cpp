#include "platform/libs/basics/Terminy.h"

namespace zv {

Date terminPodatku(std::string_view kod, int rok, int miesiac)
{
    const int dzien = kod == "VAT-7" || kod == "VAT-7K" || kod == "VAT-8" || kod == "VAT-9M" ? 25 : 20;
    Date termin = Date::fromYmd(rok, miesiac, 1).addMonths(1);
    termin = Date::fromYmd(termin.year(), termin.month(), dzien);
    if (termin.dayOfWeek() == 6)
        termin = termin.addDays(2);
    else if (termin.dayOfWeek() == 7)
        termin = termin.addDays(1);
    return termin;
}

} // namespace zv
