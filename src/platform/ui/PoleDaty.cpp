#include "platform/ui/PoleDaty.h"

#include "platform/runtime/Text.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Napis.h"

namespace zv {

PoleDaty::PoleDaty(Widget *parent, Point pos, Size size) : Field(parent, pos, size) {}

void PoleDaty::ustawDana(Date date)
{
    m_date = date;
    m_untaken.clear();
    notify(Aspect::Value);
}

std::string PoleDaty::text() const
{
    if (!m_untaken.empty())
        return m_untaken;
    return m_date.isEmpty() ? std::string() : m_date.format('.');
}

std::optional<Date> PoleDaty::parse(std::string_view typed)
{
    const std::string t = text::trim(std::string(typed));
    if (t.empty())
        return Date();
    Result<Date> parsed = Status::invalidArgument("no date");
    if (t.size() == 10 && t[4] == '-')
        parsed = Date::parse(t.substr(8, 2) + "." + t.substr(5, 2) + "." + t.substr(0, 4));
    else
        for (char sep : {'.', '-', '/'}) {
            if (t.find(sep) != std::string::npos) {
                parsed = Date::parse(t, sep);
                break;
            }
        }
    if (!parsed)
        return std::nullopt;
    return *parsed;
}

std::string PoleDaty::untakenTextMessage() const
{
    if (m_untaken.empty())
        return {};
    const std::string named = oNapis && !text::isBlank(oNapis->caption())
                                  ? "Pole „" + text::trim(oNapis->caption()) + "” zawiera „"
                                  : std::string("Wpisano „");
    return named + m_untaken +
           "”, a to nie jest prawidłowa data. Wpisz datę w postaci DD.MM.RRRR, np. 01.02.2025.";
}

bool PoleDaty::takenAsTyped()
{
    const std::string message = untakenTextMessage();
    if (message.empty())
        return true;
    NIEPOWODZENIE(message);
    setFocus();
    return false;
}

bool PoleDaty::userInput(const EventParam &value)
{
    if (!value.isText())
        return false;
    const std::optional<Date> date = parse(value.toText());
    if (!date) {
        m_untaken = text::trim(value.toText());
        notify(Aspect::Value);
        return true;
    }
    if (date->isEmpty() && !m_mayBeEmpty) {
        // A date that must be there cannot be cleared: the field shows its
        // date again.
        if (!m_untaken.empty()) {
            m_untaken.clear();
            notify(Aspect::Value);
        }
        return false;
    }
    const Date before = m_date;
    ustawDana(*date);
    if (before != m_date && dataZmieniona) {
        auto callback = dataZmieniona;
        callback();
    }
    return true;
}

} // namespace zv
