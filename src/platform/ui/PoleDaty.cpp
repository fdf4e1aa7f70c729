#include "platform/ui/PoleDaty.h"

#include "platform/runtime/Text.h"

namespace zv {

PoleDaty::PoleDaty(Widget *parent, Point pos, Size size) : Field(parent, pos, size) {}

void PoleDaty::ustawDana(Date date)
{
    m_date = date;
    notify(Aspect::Value);
}

bool PoleDaty::userInput(const EventParam &value)
{
    if (!value.isText())
        return false;
    std::string typed = text::trim(value.toText());
    Date date;
    if (!typed.empty()) {
        Result<Date> parsed = Status::invalidArgument("no date");
        if (typed.size() == 10 && typed[4] == '-')
            parsed = Date::parse(typed.substr(8, 2) + "." + typed.substr(5, 2) + "." + typed.substr(0, 4));
        else
            for (char sep : {'.', '-', '/'}) {
                if (typed.find(sep) != std::string::npos) {
                    parsed = Date::parse(typed, sep);
                    break;
                }
            }
        if (!parsed)
            return false;
        date = *parsed;
    }
    if (date.isEmpty() && !m_mayBeEmpty)
        return false;
    Date before = m_date;
    ustawDana(date);
    if (before != m_date && dataZmieniona) {
        auto callback = dataZmieniona;
        callback();
    }
    return true;
}

} // namespace zv
