#include "platform/libs/core/fields/PoleIln.h"

#include "platform/libs/core/fields/Identifiers.h"
#include "platform/runtime/Text.h"

namespace zv {

PoleIln::PoleIln(Widget *parent, Point pos, Size size)
    : PoleSprawdzane(parent, pos, size, /*maxLength=*/13, std::string(kDigits))
{}

std::string PoleIln::problem() const
{
    std::string iln = text::trim(pobierzTekst());
    if (iln.empty())
        return {};
    if (iln.size() != 13)
        return "Numer ILN/GLN jest nieprawidłowy. Numer ILN/GLN składa się z 13 cyfr.";
    if (!ident::isEan13(iln))
        return "Numer ILN/GLN jest nieprawidłowy: cyfra kontrolna nie zgadza się z numerem.";
    return {};
}

} // namespace zv
