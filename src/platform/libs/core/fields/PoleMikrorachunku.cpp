#include "platform/libs/core/fields/PoleMikrorachunku.h"

#include "platform/libs/core/fields/Identifiers.h"
#include "platform/runtime/Text.h"

namespace zv {

PoleMikrorachunku::PoleMikrorachunku(Widget *parent, Point pos, Size size)
    : PoleSprawdzane(parent, pos, size, /*maxLength=*/32, "0123456789 PLpl", /*upperCase=*/true)
{}

void PoleMikrorachunku::ustawDana(std::string account, std::string_view nip)
{
    if (text::isBlank(account))
        account = ident::microAccountFromNip(text::trim(nip));
    PoleTekstowe::ustawDana(std::move(account));
}

std::string PoleMikrorachunku::problem() const
{
    std::string account = text::trim(pobierzTekst());
    if (account.empty() || ident::isNrb(account))
        return {};
    return "Numer mikrorachunku jest nieprawidłowy. Numer rachunku składa się z 26 cyfr, a jego cyfry "
           "kontrolne "
           "muszą zgadzać się z numerem.";
}

} // namespace zv
