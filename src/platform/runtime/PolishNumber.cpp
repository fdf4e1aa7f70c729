#include "platform/runtime/PolishNumber.h"

namespace zv {

std::string polishNumber(const Decimal &value)
{
    std::string digits = value.toString();
    const bool negative = !digits.empty() && digits[0] == '-';
    if (negative)
        digits.erase(0, 1);
    const std::size_t point = digits.find('.');
    const std::string whole = digits.substr(0, point);
    std::string shown = negative ? "-" : "";
    const bool grouped = point != std::string::npos;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (grouped && i > 0 && (whole.size() - i) % 3 == 0)
            shown += ' ';
        shown += whole[i];
    }
    if (point != std::string::npos)
        shown += "," + digits.substr(point + 1);
    return shown;
}

std::string polishNumber(const Decimal &value, int decimals)
{
    return polishNumber(value.rounded(decimals));
}

} // namespace zv
