// Values move between field layouts only when nothing of them is lost.
#include "platform/db/catalog/FieldValue.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

FieldDef C(int len)
{
    return {"F", FieldType::Character, len, 0};
}
FieldDef N(int len, int dec = 0)
{
    return {"F", FieldType::Numeric, len, dec};
}
FieldDef D()
{
    return {"F", FieldType::Date, 8, 0};
}
FieldDef L()
{
    return {"F", FieldType::Logical, 1, 0};
}
FieldDef M()
{
    return {"F", FieldType::Memo, 10, 0};
}

TEST(FieldValue, ConvertsOnlyWhatSurvivesWhole)
{
    struct Case {
        FieldDef from, to;
        const char *value;
        const char *expected; // nullptr: refused
    };
    const Case cases[] = {
        // Texts widen and narrow while the text fits; trailing blanks do not count.
        {C(10), C(20), "Kowalski", "Kowalski"},
        {C(10), C(5), "Nowak     ", "Nowak"},
        {C(10), C(5), "Kowalski", nullptr},
        {C(10), C(3), "Paź", "Paź"}, // characters, not bytes
        {C(10), M(), "  lead  ", "  lead"},
        {M(), M(), " memo ends with a blank ", " memo ends with a blank "},
        {M(), C(20), "tekst notatki", "tekst notatki"},
        {M(), C(4), "tekst notatki", nullptr},
        // Numbers keep every digit and decimal.
        {N(10, 2), N(14, 2), "3554.93", "3554.93"},
        {N(10, 2), N(10, 4), "12.5", "12.5"},
        {N(10, 2), N(10, 0), "12.50", nullptr},
        {N(10, 2), N(10, 0), "12.00", "12"},
        {N(10, 2), N(4, 2), "123.45", nullptr},
        {N(10, 2), N(6, 2), "-12.34", "-12.34"},
        {N(10, 0), N(3, 0), "-99", "-99"},
        {N(10, 0), N(3, 0), "-100", nullptr},
        // Text to number, date or logical when it reads as one.
        {C(10), N(10, 2), " 42.10 ", "42.1"},
        {C(10), N(10, 2), "abc", nullptr},
        {C(10), D(), "20240229", "20240229"},
        {C(10), D(), "20230229", nullptr},
        {C(10), L(), "T", "T"},
        {C(10), L(), "n", "F"},
        {C(10), L(), "maybe", nullptr},
        // Everything has a text form.
        {N(10, 2), C(10), "3554.93", "3554.93"},
        {N(10, 2), C(4), "3554.93", nullptr},
        {D(), C(8), "20240101", "20240101"},
        {L(), C(1), "T", "T"},
        // No meaning across these.
        {L(), N(1), "T", nullptr},
        {D(), N(8), "20240101", nullptr},
        {N(8), D(), "20240101", nullptr},
        // Empty stays empty whatever the types.
        {L(), N(1), "", ""},
        {C(10), D(), "   ", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.from.type)) + " -> " +
                     std::string(1, static_cast<char>(c.to.type)) + " '" + c.value + "'");
        auto r = convertFieldValue(c.from, c.to, c.value);
        if (!c.expected) {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.status().kind(), Status::Kind::InvalidArgument);
            continue;
        }
        ASSERT_TRUE(r) << r.status().message();
        EXPECT_EQ(*r, c.expected);
    }
}

TEST(FieldValue, ErrorNamesTheField)
{
    FieldDef from{"NAZWA", FieldType::Character, 40, 0};
    FieldDef to{"NAZWA", FieldType::Character, 3, 0};
    auto r = convertFieldValue(from, to, "Kowalski");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.status().message(), "NAZWA: tekst o długości 8 znaków nie mieści się w polu C(3)");
}

} // namespace
} // namespace zv
