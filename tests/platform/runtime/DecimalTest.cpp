#include "platform/runtime/Decimal.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using zv::Decimal;

namespace {

Decimal d(const char *text)
{
    auto v = Decimal::parse(text);
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(Decimal());
}

} // namespace

TEST(Decimal, MoneySumsAreExact)
{
    Decimal sum = d("0.07") + d("64.35") + d("35.57");
    EXPECT_EQ(sum, d("99.99"));
    EXPECT_EQ(sum.toString(), "99.99");

    Decimal total;
    for (int i = 0; i < 10; ++i)
        total += d("0.1");
    EXPECT_EQ(total, Decimal(1));
    EXPECT_EQ((d("100") - d("33.33") - d("33.33") - d("33.34")).toString(), "0.00");
}

// Units stay below 10^37: 22 digits before the point take 15 decimals, 23
// do not, and where rounded() throws, roundedWithin() says so.
TEST(Decimal, RoundedWithinTellsAValueThatLeavesTheRange)
{
    const std::string nines22(22, '9'), nines23(23, '9');
    EXPECT_EQ(d(nines22.c_str()).roundedWithin(15)->toString(), nines22 + "." + std::string(15, '0'));
    EXPECT_FALSE(d(nines23.c_str()).roundedWithin(15).has_value());
    EXPECT_THROW((void)d(nines23.c_str()).rounded(15), zv::RuntimeError);
    EXPECT_FALSE(d(("-" + nines23).c_str()).roundedWithin(15).has_value());
    EXPECT_EQ(d((nines23 + ".25").c_str()).roundedWithin(1)->toString(), nines23 + ".3");
}

TEST(Decimal, ParseAndPrintKeepTheScale)
{
    struct Case {
        const char *in;
        const char *out;
        int scale;
    } cases[] = {
        {"4000.00", "4000.00", 2},
        {"-12.5", "-12.5", 1},
        {" 7 ", "7", 0},
        {"+0.070", "0.070", 3},
        {".5", "0.5", 1},
        {"-0.00", "0.00", 2},
        {"12.", "12", 0},
        // Either side of the 64 bits the digits are printed in once they fit.
        {"18446744073709551615", "18446744073709551615", 0},
        {"18446744073709551616", "18446744073709551616", 0},
        {"-1844674407370955161.6", "-1844674407370955161.6", 1},
        {"-1234567890123456789012345.678901", "-1234567890123456789012345.678901", 6},
        // The point among the digits printed in 128 bits, at their end, past them.
        {"1234567890123456789.012345678901234567", "1234567890123456789.012345678901234567", 18},
        {"123.123456789012345678", "123.123456789012345678", 18},
        {"0.000000000000000001", "0.000000000000000001", 18},
        {"-99.5", "-99.5", 1},
    };
    for (const Case &c : cases) {
        Decimal v = d(c.in);
        EXPECT_EQ(v.toString(), c.out) << c.in;
        EXPECT_EQ(v.scale(), c.scale) << c.in;
    }
    for (const char *bad : {"", "   ", "1.2.3", "12a", "-", ".", "1 2", "1e5"})
        EXPECT_FALSE(Decimal::parse(bad).has_value()) << bad;
}

TEST(Decimal, RoundsHalfAwayFromZero)
{
    struct Case {
        const char *in;
        int decimals;
        const char *out;
    } cases[] = {
        {"2.5", 0, "3"},        {"-2.5", 0, "-3"},     {"2.45", 1, "2.5"},     {"-2.45", 1, "-2.5"},
        {"1.005", 2, "1.01"},   {"2.449", 1, "2.4"},   {"4000", 2, "4000.00"}, {"1250", -2, "1300"},
        {"-1249", -2, "-1200"}, {"0.0049", 2, "0.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(zv::ZAOKRAGLIJ(d(c.in), c.decimals).toString(), c.out) << c.in << " to " << c.decimals;
}

// A field's number is printed rounded to the field's decimals straight
// from the value: the same characters as rounded(decimals).toString(), on
// either side of the 64-bit way (18 digits) and of its 32-bit one.
TEST(Decimal, PrintsRoundedToDecimalsWithoutTheRoundedValue)
{
    struct Case {
        const char *in;
        int decimals;
        const char *out;
    } cases[] = {
        {"12.5", 2, "12.50"},
        {"-1234.5", 2, "-1234.50"},
        {"0.07", 2, "0.07"},
        {"0.005", 2, "0.01"},
        {"-0.005", 2, "-0.01"},
        {"-0.004", 2, "0.00"}, // rounds to zero: no sign
        {"2.5", 0, "3"},
        {"-2.5", 0, "-3"},
        {"0", 0, "0"},
        {"0", 3, "0.000"},
        {"7", 5, "7.00000"},
        {"4294967295", 0, "4294967295"},    // the largest of 32 bits
        {"4294967296", 0, "4294967296"},    // the smallest past them
        {"42949672.955", 2, "42949672.96"}, // 4294967296 units once rounded
        {"999999999999999999", 0, "999999999999999999"},
        {"1000000000000000000", 0, "1000000000000000000"}, // 19 digits: the general way
        {"99999999999999999.95", 1, "100000000000000000.0"},
        {"0.000000000000000001", 18, "0.000000000000000001"},
        {"1.5", 19, "1.500000000000000000"}, // at most 18 decimals, as rounded() keeps
        {"123456789.123456789", 4, "123456789.1235"},
        {"-18446744073709551616", 0, "-18446744073709551616"},
    };
    for (const Case &c : cases) {
        char text[Decimal::kMaxChars];
        char *const end = text + sizeof text;
        EXPECT_EQ(std::string(d(c.in).toCharsEndingAt(end, c.decimals), end), c.out)
            << c.in << " to " << c.decimals;
        EXPECT_EQ(d(c.in).rounded(c.decimals).toString(), c.out) << c.in << " to " << c.decimals;
        EXPECT_EQ(d(c.in).roundedWithin(c.decimals).value_or(Decimal(-1)).toString(), c.out)
            << c.in << " to " << c.decimals;
    }
    // Every scale and count of decimals up to four over a run of units on
    // both sides of zero, and powers of ten up to 10^19 less one.
    for (int scale = 0; scale <= 4; ++scale)
        for (int decimals = 0; decimals <= 4; ++decimals) {
            std::vector<long long> units;
            for (long long u = -1100; u <= 1100; ++u)
                units.push_back(u);
            long long p = 1;
            for (int digits = 1; digits <= 18; ++digits) {
                p *= 10;
                for (long long u : {p - 1, p, p + 5, -p + 1, -p})
                    units.push_back(u);
            }
            for (long long u : units) {
                const Decimal v = Decimal::fromUnits(u, scale);
                char text[Decimal::kMaxChars];
                char *const end = text + sizeof text;
                ASSERT_EQ(std::string(v.toCharsEndingAt(end, decimals), end), v.rounded(decimals).toString())
                    << u << " scale " << scale << " to " << decimals;
            }
        }
}

TEST(Decimal, ArithmeticScales)
{
    struct Case {
        const char *a;
        char op;
        const char *b;
        const char *out;
    } cases[] = {
        {"1.50", '+', "2.5", "4.00"},
        {"1.5", '-', "2.25", "-0.75"},
        {"12.50", '*', "0.23", "2.8750"},
        {"4000.00", '/', "2", "2000.00"},
        {"10", '/', "4", "2.5"},
        {"1", '/', "3", "0.3333333333333333"},
        {"2", '/', "3", "0.6666666666666667"},
        {"-7", '/', "2", "-3.5"},
        {"100", '/', "8", "12.5"},
    };
    for (const Case &c : cases) {
        Decimal a = d(c.a), b = d(c.b), r;
        switch (c.op) {
        case '+': r = a + b; break;
        case '-': r = a - b; break;
        case '*': r = a * b; break;
        default: r = a / b; break;
        }
        EXPECT_EQ(r.toString(), c.out) << c.a << c.op << c.b;
    }
}

TEST(Decimal, ComparesValuesNotScales)
{
    EXPECT_EQ(d("4000.00"), Decimal(4000));
    EXPECT_LT(d("-0.01"), Decimal(0));
    EXPECT_LT(d("0.125"), d("0.13"));
    EXPECT_GT(d("10"), d("9.999999999999999999"));
    EXPECT_LT(d("-10.5"), d("-10.25"));
}

TEST(Decimal, AWholeNumberWithin64BitsIsToldApart)
{
    struct Case {
        const char *in;
        std::optional<long long> whole;
    } cases[] = {
        {"4000.00", 4000},
        {"-7", -7},
        {"0.000", 0},
        {"12.5", std::nullopt},
        {"-0.01", std::nullopt},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        // Units beyond 64 bits, the value within them or not.
        {"9223372036854775807.000", INT64_MAX},
        {"-9223372036854775808.00", INT64_MIN},
        {"9223372036854775808.00", std::nullopt},
        {"922337203685477580.75", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(d(c.in).asWhole(), c.whole) << c.in;
}

TEST(Decimal, ErrorsAreRuntimeErrors)
{
    EXPECT_THROW(Decimal(1) / Decimal(0), zv::RuntimeError);
    Decimal big = d("9999999999999999999999999999999999");
    EXPECT_THROW(big * big, zv::RuntimeError);
}

TEST(Decimal, FromDoubleTakesTheShortestForm)
{
    EXPECT_EQ(Decimal::fromDouble(0.1).toString(), "0.1");
    EXPECT_EQ(Decimal::fromDouble(1.25).toString(), "1.25");
    EXPECT_EQ(Decimal::fromDouble(2.0 / 3.0, 4).toString(), "0.6667");
    EXPECT_DOUBLE_EQ(d("-12.75").toDouble(), -12.75);
    EXPECT_EQ(d("-12.75").toInteger(), -12);
}

TEST(Decimal, StrTrimShowsTheNumberWithoutBlanks)
{
    struct Case {
        const char *in;
        std::optional<int> len, dec;
        const char *out;
    } cases[] = {
        {"4000.00", {}, {}, "4000.00"}, {"2025", {}, {}, "2025"},    {"12.5", {}, 1, "12.5"},
        {"33.333", {}, 2, "33.33"},     {"99.995", {}, 2, "100.00"}, {"12.5", 10, {}, "13"},
        {"12.5", 10, 2, "12.50"},       {"123456", 3, 0, "123456"},  {"-0.5", {}, 0, "-1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(zv::STRTRIM(d(c.in), c.len, c.dec), c.out) << c.in;
}
