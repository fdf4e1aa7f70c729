#include "platform/ui/PoleLiczby.h"

#include "platform/runtime/PolishNumber.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Napis.h"

#include <algorithm>

namespace zv {

PoleLiczby::PoleLiczby(Widget *parent, Point pos, Size size) : Field(parent, pos, size) {}

void PoleLiczby::Ustaw(int integerDigits, int decimals, bool negative)
{
    m_integerDigits = integerDigits;
    m_decimals = decimals;
    m_negative = negative;
    m_value = m_value.rounded(m_decimals);
    notify(Aspect::Value);
}

void PoleLiczby::ustawDana(const Decimal &value)
{
    m_value = value.rounded(m_decimals);
    notify(Aspect::Value);
}

std::string PoleLiczby::text() const
{
    return polishNumber(m_value, m_decimals);
}

std::optional<Decimal> PoleLiczby::parse(std::string_view typed) const
{
    // Thousands may be grouped with blanks; a comma is the decimal point too.
    std::string cleaned;
    for (char c : typed) {
        if (c == ' ')
            continue;
        cleaned += c == ',' ? '.' : c;
    }
    if (cleaned.empty())
        return Decimal(0).rounded(m_decimals);
    std::optional<Decimal> number = Decimal::parse(cleaned);
    if (!number || number->scale() > m_decimals || (!m_negative && number->sign() < 0))
        return std::nullopt;
    Decimal limit = 1;
    for (int i = 0; i < m_integerDigits; ++i)
        limit *= Decimal(10);
    if ((number->sign() < 0 ? -*number : *number) >= limit)
        return std::nullopt;
    return number->rounded(m_decimals);
}

bool PoleLiczby::userInput(const EventParam &value)
{
    std::optional<Decimal> number;
    if (value.isNumber())
        number = parse(std::to_string(value.toNumber()));
    else if (value.isText())
        number = parse(value.toText());
    if (!number)
        return false;
    Decimal before = m_value;
    ustawDana(*number);
    if (!(before == m_value) && bZmiana) {
        auto callback = bZmiana;
        callback();
    }
    return true;
}

PoleZlotowki::PoleZlotowki(Widget *parent, Point pos, Size size, std::string unit)
    : PoleLiczby(parent, pos, size), m_unit(std::move(unit))
{
    Ustaw(10, 2, true);
    // The unit is a label inside the field: it shows, hides and goes with it.
    if (!m_unit.empty())
        make<Napis>(this, Point{std::max(0, size.width - unitWidth()), 0}, m_unit,
                    Size{unitWidth(), size.height});
}

int PoleZlotowki::unitWidth() const
{
    constexpr int kCharWidth = 7;
    constexpr int kPadding = 4;
    return m_unit.empty() ? 0 : static_cast<int>(text::length(m_unit)) * kCharWidth + kPadding;
}

} // namespace zv
