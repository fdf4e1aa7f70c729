#include "platform/runtime/MonthName.h"

#include "platform/runtime/Session.h"
#include "platform/runtime/Value.h"

namespace zv {

std::string monthName(int month)
{
    static const char *const kNames[] = {"Styczeń",  "Luty",        "Marzec",   "Kwiecień",
                                         "Maj",      "Czerwiec",    "Lipiec",   "Sierpień",
                                         "Wrzesień", "Październik", "Listopad", "Grudzień"};
    if (const Value *v = globals().find("MiesiacE"); v && v->isArray()) {
        const Array &a = v->asArray();
        if (month >= 1 && static_cast<std::size_t>(month) <= a.size() && a[month - 1].isText())
            return a[month - 1].asText();
    }
    return month >= 1 && month <= 12 ? kNames[month - 1] : std::to_string(month);
}

} // namespace zv
