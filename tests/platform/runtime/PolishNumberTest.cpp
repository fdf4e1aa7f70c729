// Numbers as a person reads them in the program's windows and documents.
#include "platform/runtime/PolishNumber.h"

#include <gtest/gtest.h>

using namespace zv;

TEST(PolishNumberTest, ACommaBeforeTheDecimalsAndBlanksBetweenThousands)
{
    const struct {
        const char *value;
        int decimals; // -1: the value's own
        const char *shown;
    } cases[] = {
        {"1982.1", 2, "1 982,10"},
        {"1.67", 2, "1,67"},
        {"23", 2, "23,00"},
        {"0", 2, "0,00"},
        {"-1234567.891", 2, "-1 234 567,89"},
        {"100.000000", -1, "100,000000"},
        {"12.5", -1, "12,5"},
        {"999.995", 2, "1 000,00"},
        // Whole numbers (a year, a count) are written plainly.
        {"2026", -1, "2026"},
        {"1234567", 0, "1234567"},
        {"-15", -1, "-15"},
    };
    for (const auto &c : cases) {
        const Decimal value = *Decimal::parse(c.value);
        EXPECT_EQ(c.decimals < 0 ? polishNumber(value) : polishNumber(value, c.decimals), c.shown) << c.value;
    }
}
