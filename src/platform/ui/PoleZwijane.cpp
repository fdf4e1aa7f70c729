#include "platform/ui/PoleZwijane.h"

#include "platform/runtime/Text.h"

namespace zv {

PoleZwijane::PoleZwijane(Widget *parent, Point pos, Size size) : Field(parent, pos, size) {}

void PoleZwijane::addItem(std::string text, Value code)
{
    m_items.push_back({std::move(text), std::move(code)});
    notify(Aspect::Items);
}

const std::string &PoleZwijane::itemText(int position) const
{
    static const std::string none;
    return position >= 1 && position <= itemCount() ? m_items[position - 1].text : none;
}

void PoleZwijane::clearItems()
{
    m_items.clear();
    m_position = 0;
    m_content.clear();
    notify(Aspect::Items);
}

bool PoleZwijane::hasCodes() const
{
    for (const Item &item : m_items) {
        if (!item.code.isNil())
            return true;
    }
    return false;
}

void PoleZwijane::ustawDana(const Value &codeOrPosition)
{
    m_position = 0;
    if (hasCodes()) {
        // Codes compare exactly: "P" must not choose the item coded "PL".
        for (int i = 0; i < itemCount(); ++i) {
            if (equalExact(m_items[i].code, codeOrPosition)) {
                m_position = i + 1;
                break;
            }
        }
    } else if (codeOrPosition.isNumber()) {
        long long n = codeOrPosition.asNumber().toInteger();
        if (n >= 1 && n <= itemCount())
            m_position = static_cast<int>(n);
    }
    m_content = itemText(m_position);
    notify(Aspect::Value);
}

Value PoleZwijane::pobierzDana() const
{
    if (hasCodes())
        return m_position > 0 ? m_items[m_position - 1].code : Value();
    return Value(m_position);
}

std::string PoleZwijane::pobierzZawartosc() const
{
    return m_content;
}

void PoleZwijane::ustawZawartosc(std::string text)
{
    m_content = std::move(text);
    m_position = 0;
    for (int i = 0; i < itemCount(); ++i) {
        if (m_items[i].text == m_content) {
            m_position = i + 1;
            break;
        }
    }
    notify(Aspect::Value);
}

bool PoleZwijane::userInput(const EventParam &value)
{
    int position = 0;
    if (value.isNumber()) {
        position = static_cast<int>(value.toNumber());
    } else if (value.isText()) {
        for (int i = 0; i < itemCount(); ++i) {
            if (text::trim(m_items[i].text) == text::trim(value.toText())) {
                position = i + 1;
                break;
            }
        }
    }
    if (position < 1 || position > itemCount())
        return false;
    m_position = position;
    m_content = m_items[position - 1].text;
    notify(Aspect::Value);
    if (itemSelected) {
        auto callback = itemSelected;
        callback();
    }
    return true;
}

} // namespace zv
