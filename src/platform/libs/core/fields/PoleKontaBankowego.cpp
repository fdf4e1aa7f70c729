#include "platform/libs/core/fields/PoleKontaBankowego.h"

#include "platform/libs/core/fields/Identifiers.h"
#include "platform/runtime/Text.h"

namespace zv {

PoleKontaBankowego::PoleKontaBankowego(Widget *parent, Point pos, Size size)
    : PoleSprawdzane(parent, pos, size, /*maxLength=*/52) // the tables' KONTO columns
{}

void PoleKontaBankowego::ustawDana(std::string account)
{
    PoleTekstowe::ustawDana(std::move(account));
    cKonto = pobierzTekst();
}

void PoleKontaBankowego::typed()
{
    cKonto = pobierzTekst();
    const std::string trimmed = text::trim(cKonto);
    std::string_view number = trimmed;
    const bool withCountry = number.size() >= 2 && text::upper(number.substr(0, 2)) == "PL";
    if (withCountry)
        number.remove_prefix(2);
    const auto digits = ident::digitsOf(number);
    if (!digits || digits->size() != 26 || !ident::isNrb(*digits))
        return;
    const std::string grouped = (withCountry ? "PL" : "") + ident::formatNrb(*digits);
    if (grouped != cKonto) {
        PoleTekstowe::ustawDana(grouped);
        cKonto = grouped;
    }
}

std::string PoleKontaBankowego::problem() const
{
    std::string account = text::trim(pobierzTekst());
    std::string_view number = account;
    if (number.size() >= 2 && text::upper(number.substr(0, 2)) == "PL")
        number.remove_prefix(2);
    auto digits = ident::digitsOf(number);
    // Digits alone are a Polish account; an account with letters is a foreign
    // one, whose form is not known here.
    if (account.empty() || !digits)
        return {};
    if (digits->size() != 26)
        return "Numer rachunku bankowego jest nieprawidłowy. Polski numer rachunku składa się z 26 cyfr.";
    if (!ident::isNrb(account))
        return "Numer rachunku bankowego jest nieprawidłowy: cyfry kontrolne nie zgadzają się z numerem.";
    return {};
}

} // namespace zv
