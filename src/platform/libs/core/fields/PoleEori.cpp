#include "platform/libs/core/fields/PoleEori.h"

#include "platform/libs/core/fields/Identifiers.h"
#include "platform/runtime/Text.h"

namespace zv {

PoleEori::PoleEori(Widget *parent, Point pos, Size size)
    : PoleSprawdzane(parent, pos, size, /*maxLength=*/17, std::string(kLettersAndDigits), /*upperCase=*/true)
{}

std::string PoleEori::problem() const
{
    std::string eori = text::trim(pobierzTekst());
    if (eori.empty() || ident::isEori(eori))
        return {};
    return "Numer EORI jest nieprawidłowy. Numer EORI składa się z dwuliterowego kodu kraju i do 15 liter "
           "lub "
           "cyfr.";
}

} // namespace zv
