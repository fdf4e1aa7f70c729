#include "platform/libs/core/fields/PoleKoduTytuluUbezpieczenia.h"

#include "platform/libs/core/fields/Identifiers.h"
#include "platform/runtime/Text.h"

namespace zv {

PoleKoduTytuluUbezpieczenia::PoleKoduTytuluUbezpieczenia(Widget *parent, Point pos, Size size)
    : PoleSprawdzane(parent, pos, size, /*maxLength=*/6, std::string(kDigits))
{}

std::string PoleKoduTytuluUbezpieczenia::problem() const
{
    std::string code = text::trim(pobierzTekst());
    if (code.empty() || ident::isInsuranceTitleCode(code))
        return {};
    return "Kod tytułu ubezpieczenia jest nieprawidłowy. Kod składa się z 6 cyfr: 4 cyfr tytułu "
           "ubezpieczenia, "
           "cyfry prawa do emerytury lub renty (0, 1 lub 2) i cyfry stopnia niepełnosprawności (0, 1, 2 lub "
           "3).";
}

} // namespace zv
