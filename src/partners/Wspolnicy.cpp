#include "partners/Wspolnicy.h"

#include "database/MonthName.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"

namespace zv {

int rokKsiegowy()
{
    if (const Value *v = globals().find("RokKsiegowy"); v && v->isNumber())
        return static_cast<int>(v->asNumber().toInteger());
    return today().year();
}

int miesiacKsiegowy()
{
    if (const Value *v = globals().find("MiesiacKsiegowy"); v && v->isNumber()) {
        const long long m = v->asNumber().toInteger();
        if (m >= 1 && m <= 12)
            return static_cast<int>(m);
    }
    return 1;
}

std::string nazwaMiesiaca(int month)
{
    return monthName(month);
}

Value firma(std::string_view member)
{
    const Value *v = globals().find("oFirma");
    if (!v || !v->isObject() || !v->asObject())
        return {};
    try {
        return v->asObject()->get(member);
    } catch (const RuntimeError &) {
        return {}; // a company object without that member
    }
}

bool firmaLogiczna(std::string_view member)
{
    const Value v = firma(member);
    return v.isLogical() && v.asLogical();
}

std::string tekstDaty(Date date)
{
    char separator = '.';
    if (const Value *v = globals().find("Opcje"); v && v->isObject() && v->asObject()) {
        const Value s = v->asObject()->get("separatorDaty");
        if (s.isText() && !s.asText().empty())
            separator = s.asText()[0];
    }
    return date.format(separator);
}

} // namespace zv
