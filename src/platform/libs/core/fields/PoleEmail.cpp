#include "platform/libs/core/fields/PoleEmail.h"

#include "platform/libs/core/fields/Identifiers.h"
#include "platform/runtime/Text.h"

namespace zv {

PoleEmail::PoleEmail(Widget *parent, Point pos, Size size, int maxLength)
    : PoleSprawdzane(parent, pos, size, maxLength)
{}

std::string PoleEmail::problem() const
{
    const std::string &all = pobierzTekst();
    std::size_t from = 0;
    while (from <= all.size()) {
        std::size_t end = all.find_first_of(";,", from);
        std::string address =
            text::trim(all.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (!address.empty() && !ident::isEmail(address))
            return "Adres e-mail jest nieprawidłowy: " + address + ". Adres ma postać nazwa@domena.";
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
    return {};
}

} // namespace zv
