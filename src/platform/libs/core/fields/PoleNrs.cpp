#include "platform/libs/core/fields/PoleNrs.h"

#include "platform/libs/core/fields/Identifiers.h"
#include "platform/runtime/Text.h"

namespace zv {

PoleNrs::PoleNrs(Widget *parent, Point pos, Size size)
    : PoleSprawdzane(parent, pos, size, /*maxLength=*/32, "0123456789 PLpl", /*upperCase=*/true)
{}

void PoleNrs::ustawDana(std::string account, std::string_view nip)
{
    m_nip = text::trim(nip);
    if (!text::isBlank(account)) {
        PoleTekstowe::ustawDana(std::move(account));
        return;
    }
    if (!ident::isNip(m_nip))
        return;
    const std::string current = text::trim(pobierzTekst());
    const std::string nipDigits = *ident::digitsOf(m_nip);
    if (ident::nipOfContributionAccount(current) == nipDigits)
        return;
    std::string range = ident::rangeOfContributionAccount(current).value_or("000");
    PoleTekstowe::ustawDana(ident::contributionAccountFromNip(nipDigits, range));
}

std::string PoleNrs::problem() const
{
    std::string account = text::trim(pobierzTekst());
    if (account.empty())
        return {};
    if (!ident::isNrb(account))
        return "Numer rachunku składkowego jest nieprawidłowy. Numer rachunku składa się z 26 cyfr, a jego "
               "cyfry "
               "kontrolne muszą zgadzać się z numerem.";
    if (ident::isNip(m_nip) && ident::nipOfContributionAccount(account) != ident::digitsOf(m_nip))
        return "Numer rachunku składkowego nie odpowiada numerowi NIP " + m_nip + ".";
    return {};
}

} // namespace zv
