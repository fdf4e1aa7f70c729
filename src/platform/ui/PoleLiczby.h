// Number fields: PoleLiczby holds a number of a given shape (integer digits,
// decimals, negatives allowed); PoleZlotowki is a money amount with its unit
// shown inside the field's box, at its right edge. The user types text ("1 234,50" or "1234.50"); what is not
// a number of the shape is refused and the field keeps its value.
#pragma once

#include "platform/runtime/Decimal.h"
#include "platform/ui/Field.h"

#include <functional>

namespace zv {

class PoleLiczby : public Field {
public:
    PoleLiczby(Widget *parent, Point pos, Size size = {});
    std::string_view className() const override { return "POLELICZBY"; }

    // The shape: integer digits, decimals, negative values allowed.
    void Ustaw(int integerDigits, int decimals, bool negative);
    void ustaw(int integerDigits, int decimals, bool negative) { Ustaw(integerDigits, decimals, negative); }
    int decimals() const { return m_decimals; }

    const Decimal &pobierzDana() const { return m_value; }
    // Brought to the field's decimals.
    void ustawDana(const Decimal &value);
    Value value() const override { return Value(m_value); }
    // The text the field shows, as Polish users write it: "1 234,50".
    std::string text() const;
    // Parses what a user types; nothing when it is no number of the shape.
    std::optional<Decimal> parse(std::string_view typed) const;

    // Run after the user changed the value.
    std::function<void()> bZmiana;

protected:
    bool userInput(const EventParam &value) override;

private:
    Decimal m_value;
    int m_integerDigits = 10;
    int m_decimals = 0;
    bool m_negative = true;
};

class PoleZlotowki : public PoleLiczby {
public:
    PoleZlotowki(Widget *parent, Point pos, Size size = {}, std::string unit = "zł");
    std::string_view className() const override { return "POLEZLOTOWKI"; }
    const std::string &unit() const { return m_unit; }
    // The width the unit takes at the box's right edge; 0 without a unit.
    int unitWidth() const;

private:
    std::string m_unit;
};

} // namespace zv
