#include "platform/db/DbfFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace zv::dbf {
namespace {

TEST(FieldSlot, NumbersReadAsTheyAreStored)
{
    struct Case {
        std::string slot;
        int decimals;
        NumericState state;
        const char *value; // Decimal::toString(), for Blank and Value
    } cases[] = {
        // Right-aligned with the field's decimals: what our own writes leave.
        {"     12.50", 2, NumericState::Value, "12.50"},
        {"    -12.50", 2, NumericState::Value, "-12.50"},
        {"     -0.00", 2, NumericState::Value, "0.00"},
        {"        42", 0, NumericState::Value, "42"},
        {"-123456789012345.67", 2, NumericState::Value, "-123456789012345.67"},
        {"1234567890123456.78", 2, NumericState::Value, "1234567890123456.78"},
        {"          ", 2, NumericState::Blank, "0.00"},
        {"", 0, NumericState::Blank, "0"},
        // What other writers leave.
        {"12345678901234567.89", 2, NumericState::Value, "12345678901234567.89"},
        {"12.5      ", 2, NumericState::Value, "12.50"},
        {"     +7.25", 2, NumericState::Value, "7.25"},
        {"     1.239", 2, NumericState::Value, "1.239"},
        {"       .50", 2, NumericState::Value, "0.50"},
        {"      12.5", 2, NumericState::Value, "12.50"},
        {"        12", 2, NumericState::Value, "12.00"},
        {"  1.25E+02", 2, NumericState::Value, "125.00"},
        {std::string("\0\0\0\0\0\0\x31.00", 10), 2, NumericState::Value, "1.00"},
        // No value.
        {"**********", 2, NumericState::Overflow, nullptr},
        {"     12,50", 2, NumericState::Junk, nullptr},
        {"     1x.00", 2, NumericState::Junk, nullptr},
        {"    12.5.0", 2, NumericState::Junk, nullptr},
        {"         -", 2, NumericState::Junk, nullptr},
        {"    1 2.00", 2, NumericState::Junk, nullptr},
        {"    12.0:", 2, NumericState::Junk, nullptr},
    };
    for (const Case &c : cases) {
        Decimal value(99);
        NumericState state = readNumeric(reinterpret_cast<const uint8_t *>(c.slot.data()), int(c.slot.size()),
                                         c.decimals, value);
        EXPECT_EQ(int(state), int(c.state)) << "'" << c.slot << "'";
        if (c.value) {
            EXPECT_EQ(value.toString(), c.value) << "'" << c.slot << "'";
        }
    }
}

TEST(FieldSlot, DatesAreEightDigitsOfARealDay)
{
    struct Case {
        const char *slot;
        Date3 date;
    } cases[] = {
        {"20250331", {2025, 3, 31}},
        {"00010101", {1, 1, 1}},
        {"99991231", {9999, 12, 31}},
        {"        ", {}},
        {"2025033 ", {}},
        {"2025/3/1", {}},
        {"20251301", {}},
        {"20250100", {}},
        {"00000101", {}},
        {"2025:331", {}},
        {"202503\x3F"
         "1",
         {}},
        {"\xB2"
         "0250331",
         {}},
    };
    for (const Case &c : cases) {
        Date3 d = parseDate(reinterpret_cast<const uint8_t *>(c.slot));
        EXPECT_EQ(d.year, c.date.year) << c.slot;
        EXPECT_EQ(d.month, c.date.month) << c.slot;
        EXPECT_EQ(d.day, c.date.day) << c.slot;
    }
}

} // namespace
} // namespace zv::dbf
