#include "platform/runtime/Text.h"

#include <gtest/gtest.h>

namespace text = zv::text;

TEST(Text, CountsCharactersNotBytes)
{
    EXPECT_EQ(text::length("Paź"), 3u);
    EXPECT_EQ(text::length(""), 0u);
    EXPECT_EQ(text::length("Październik"), 11u);
    struct Case {
        std::string got, want;
    } cases[] = {
        {text::left("Źdźbło", 3), "Źdź"},
        {text::left("ab", 5), "ab"},
        {text::left("ab", 0), ""},
        {text::right("Wrzesień", 4), "sień"},
        {text::right("ab", 9), "ab"},
        {text::substr("Łódź 2025", 2, 3), "ódź"},
        {text::substr("Łódź 2025", 6), "2025"},
        {text::substr("Łódź", -2), "dź"},
        {text::substr("Łódź", 9), ""},
        {text::substr("Łódź", 1, 0), ""},
        {text::padRight("Paź", 5), "Paź  "},
        {text::padLeft("7", 3, "0"), "007"},
        {text::padLeft("ś", 3, "ż"), "żżś"},
        {text::padRight("Grudzień", 4), "Grud"},
        {text::padLeft("Grudzień", 4), "Grud"},
        {text::trim("  a b  "), "a b"},
        {text::trimLeft("  a "), "a "},
        {text::trimRight("  a "), "  a"},
        {text::trim("    "), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.want);
    EXPECT_TRUE(text::isBlank("   "));
    EXPECT_TRUE(text::isBlank(""));
    EXPECT_FALSE(text::isBlank(" x "));
}

TEST(Text, PolishCase)
{
    EXPECT_EQ(text::upper("zażółć gęślą jaźń"), "ZAŻÓŁĆ GĘŚLĄ JAŹŃ");
    EXPECT_EQ(text::lower("ZAŻÓŁĆ GĘŚLĄ JAŹŃ"), "zażółć gęślą jaźń");
    EXPECT_EQ(text::upper("Straße über Čačak"), "STRAßE ÜBER ČAČAK");
    EXPECT_EQ(text::lower("ĹĽŇ"), "ĺľň");
    EXPECT_EQ(text::upper("12,- zł €"), "12,- ZŁ €");
}

TEST(Text, ExactAndNonExactComparison)
{
    struct Case {
        const char *a, *b;
        bool nonExact, exact;
    } cases[] = {
        {"Kowalski", "Kowalski", true, true},
        {"Kowalski", "Kowal", true, false}, // a text equals every text it begins with
        {"Kowal", "Kowalski", false, false},
        {"F10", "F1", true, false},
        {"abc", "", true, false},
        {"", "", true, true},
        {"", "a", false, false},
        {"abc ", "abc", true, false},
        {"Łódź", "Ł", true, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(text::equal(c.a, c.b), c.nonExact) << c.a << " = " << c.b;
        EXPECT_EQ(text::equalExact(c.a, c.b), c.exact) << c.a << " == " << c.b;
    }
}

TEST(Text, NumbersToTextAndBack)
{
    EXPECT_EQ(text::fromNumber(zv::Decimal(4000), 2), "4000.00");
    EXPECT_EQ(text::fromNumber(*zv::Decimal::parse("2.345"), 2), "2.35");
    struct Case {
        const char *in;
        const char *out;
    } cases[] = {
        {"12.50 zł", "12.50"}, {"  -3", "-3"}, {"abc", "0"}, {"", "0"}, {"7.", "7"}, {"1,5", "1"}, {"-", "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text::toNumber(c.in).toString(), c.out) << c.in;
}
