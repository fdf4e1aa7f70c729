#include "platform/ui/Browser.h"

#include "platform/runtime/PolishNumber.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Value.h"

#include <algorithm>

namespace zv {

std::string cellText(const Value &value)
{
    if (value.kind() == ValueKind::Number)
        return polishNumber(value.asNumber());
    return plainCellText(value);
}

std::string plainCellText(const Value &value)
{
    switch (value.kind()) {
    case ValueKind::Text: return text::trimRight(value.asText());
    case ValueKind::Number: return value.asNumber().toString();
    case ValueKind::Date: return value.asDate().isEmpty() ? std::string() : value.asDate().format();
    case ValueKind::Logical: return value.asLogical() ? "T" : "N";
    default: return {};
    }
}

std::vector<std::string> cellTexts(const std::vector<Value> &values)
{
    std::vector<std::string> texts;
    for (const Value &value : values)
        texts.push_back(cellText(value));
    return texts;
}

void Browser::idzDo(int row)
{
    int count = rowCount();
    m_pos = count == 0 ? 0 : std::clamp(row, 1, count);
    if (m_pos > 0)
        rowChanged(m_pos);
    notify(Aspect::Rows);
}

void Browser::refreshAll()
{
    int count = rowCount();
    if (m_pos > count || (m_pos == 0 && count > 0))
        m_pos = count == 0 ? 0 : std::min(std::max(m_pos, 1), count);
    notify(Aspect::Rows);
}

std::vector<Value> Browser::rowValues(int row)
{
    std::vector<Value> values;
    for (std::string &text : rowTexts(row))
        values.emplace_back(std::move(text));
    return values;
}

std::vector<std::string> Browser::headings() const
{
    std::vector<std::string> result;
    for (const auto &c : m_columnInfo)
        result.push_back(c.heading);
    return result;
}

std::vector<int> Browser::columnWidths() const
{
    std::vector<int> result;
    for (const auto &c : m_columnInfo)
        result.push_back(c.width);
    return result;
}

bool Browser::handleEvent(int code, const EventParam &mp1, const EventParam &mp2)
{
    if (code == ev::kItemMarked) {
        int row = static_cast<int>(mp1.toNumber());
        if (isUsable() && row >= 1 && row <= rowCount())
            idzDo(row);
        return true;
    }
    if (code == ev::kItemSelected) {
        if (isUsable() && m_pos > 0 && itemSelected) {
            auto callback = itemSelected;
            callback();
        }
        return true;
    }
    return Widget::handleEvent(code, mp1, mp2);
}

} // namespace zv
