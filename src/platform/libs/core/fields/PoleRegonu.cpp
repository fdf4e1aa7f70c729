#include "platform/libs/core/fields/PoleRegonu.h"

#include "platform/libs/core/fields/Identifiers.h"
#include "platform/runtime/Text.h"

namespace zv {

PoleRegonu::PoleRegonu(Widget *parent, Point pos, Size size)
    : PoleSprawdzane(parent, pos, size, /*maxLength=*/14, std::string(kDigits))
{}

std::string PoleRegonu::problem() const
{
    std::string regon = text::trim(pobierzTekst());
    if (regon.empty())
        return {};
    auto digits = ident::digitsOf(regon);
    if (!digits || (digits->size() != 9 && digits->size() != 14))
        return "Numer REGON jest nieprawidłowy. Numer REGON składa się z 9 lub 14 cyfr.";
    if (!ident::isRegon(*digits))
        return "Numer REGON jest nieprawidłowy: cyfra kontrolna nie zgadza się z numerem.";
    return {};
}

} // namespace zv
