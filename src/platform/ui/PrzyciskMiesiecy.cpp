#include "platform/ui/PrzyciskMiesiecy.h"

#include "platform/runtime/Text.h"

namespace zv {

PrzyciskMiesiecy::PrzyciskMiesiecy(Widget *parent, Point pos, Size size) : Field(parent, pos, size) {}

void PrzyciskMiesiecy::ustawOdMiesiaca(bool state, int month)
{
    for (int m = std::max(month, 1); m <= 12; ++m)
        m_months[m - 1] = state;
    notify(Aspect::Value);
}

void PrzyciskMiesiecy::ustawDana(bool all)
{
    m_months.fill(all);
    notify(Aspect::Value);
}

void PrzyciskMiesiecy::ustawDana(std::string_view mask)
{
    for (int m = 1; m <= 12; ++m)
        m_months[m - 1] = text::substr(mask, m, 1) == "T";
    notify(Aspect::Value);
}

std::string PrzyciskMiesiecy::PobierzDana(std::string_view on, std::string_view off) const
{
    std::string mask;
    for (bool marked : m_months)
        mask += marked ? on : off;
    return mask;
}

bool PrzyciskMiesiecy::userInput(const EventParam &value)
{
    std::string before = PobierzDana();
    if (value.isNumber()) {
        int month = static_cast<int>(value.toNumber());
        if (month < 1 || month > 12)
            return false;
        m_months[month - 1] = !m_months[month - 1];
        notify(Aspect::Value);
    } else if (value.isText() && text::length(value.toText()) == 12) {
        ustawDana(value.toText());
    } else {
        return false;
    }
    if (PobierzDana() != before && bZmiana) {
        auto callback = bZmiana;
        callback();
    }
    return true;
}

} // namespace zv
