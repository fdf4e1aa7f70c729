#include "partner_editor/PeselNotice.h"

#include "platform/libs/core/fields/Identifiers.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Messages.h"

namespace zv {

std::string peselFault(std::string_view pesel)
{
    const std::string number = text::trim(std::string(pesel));
    if (number.empty())
        return {};
    const std::string intro = "Numer PESEL " + number + " jest nieprawidłowy: ";
    auto digits = ident::digitsOf(number);
    if (!digits || digits->size() != 11)
        return intro + "numer PESEL składa się z 11 cyfr.";
    if (ident::peselBirthDate(*digits).isEmpty())
        return intro + "jego pierwsze sześć cyfr nie jest datą urodzenia.";
    if (!ident::isPesel(*digits))
        return intro + "cyfra kontrolna nie zgadza się z numerem.";
    return {};
}

void tellPeselFault(std::string_view pesel)
{
    const std::string fault = peselFault(pesel);
    if (!fault.empty())
        Powiadomienie(fault + " Dane zostaną zapisane z tą wartością; popraw ją, jeśli to pomyłka.");
}

} // namespace zv
