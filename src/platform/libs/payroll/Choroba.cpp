#include "platform/libs/payroll/Choroba.h"

namespace zv {

const std::vector<std::pair<int, std::string>> &CHOROBA::aKodyChorob()
{
    static const std::vector<std::pair<int, std::string>> k = {
        {311, "Zasiłek macierzyński"},
        {312, "Zasiłek opiekuńczy"},
        {313, "Zasiłek chorobowy"},
        {314, "Świadczenie rehabilitacyjne"},
    };
    return k;
}

} // namespace zv
