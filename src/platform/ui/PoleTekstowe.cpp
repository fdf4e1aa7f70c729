#include "platform/ui/PoleTekstowe.h"

#include "platform/runtime/Text.h"

namespace zv {

PoleTekstowe::PoleTekstowe(Widget *parent, Point pos, Size size, int maxLength)
    : Field(parent, pos, size), m_maxLength(maxLength)
{}

void PoleTekstowe::ustawDana(std::string text)
{
    m_text = m_maxLength > 0 ? text::left(text, m_maxLength) : std::move(text);
    notify(Aspect::Value);
}

bool PoleTekstowe::brakWartosci() const
{
    return text::isBlank(m_text);
}

bool PoleTekstowe::userInput(const EventParam &value)
{
    if (!value.isText())
        return false;
    std::string before = m_text;
    ustawDana(value.toText());
    if (m_text != before && bZmiana) {
        auto callback = bZmiana;
        callback();
    }
    return true;
}

} // namespace zv
