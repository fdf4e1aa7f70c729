// The bytes a field write leaves in the table file, for each kind of field
// and value: what every other reader of the file relies on, whatever way
// the value takes into the record.
#include "platform/db/Table.h"

#include "TestDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zv {
namespace {

using test::TestDir;

Decimal number(const char *text)
{
    return *Decimal::parse(text);
}

struct Case {
    const char *what;
    FieldDef field;
    std::function<Status(Table &)> write;
    std::string slot; // the field's bytes in the file afterwards
    bool accepted = true;
};

// The first record's bytes for `field` after `before` and then `write`.
std::string slotAfter(const TestDir &dir, const FieldDef &field, const std::function<Status(Table &)> &before,
                      const std::function<Status(Table &)> &write, bool *accepted)
{
    const std::string path = dir / "pola.dbf";
    auto t = Table::create(path, {field});
    EXPECT_TRUE(t);
    EXPECT_TRUE((*t)->append());
    if (before) {
        EXPECT_TRUE(before(**t));
    }
    *accepted = bool(write(**t));
    const uint16_t header = (*t)->header().headerLength;
    EXPECT_TRUE((*t)->close());
    const std::string bytes = test::readBytes(path);
    EXPECT_EQ(bytes[header], ' ') << "the record is live";
    return bytes.substr(size_t(header) + 1, size_t(field.length));
}

// Code page 852's bytes (IBM's published table): Ł 0x9D, ó 0xA2, ź 0xAB,
// ż 0xBE, ł 0x88, ć 0x86. Numbers are right-aligned with their decimals,
// rounded half away from zero; a date is YYYYMMDD.
TEST(FieldBytesTest, EachWriteLeavesTheBytesOtherReadersExpect)
{
    const FieldDef text10{"T", FieldType::Character, 10, 0}, text5{"T", FieldType::Character, 5, 0};
    const FieldDef text8{"T", FieldType::Character, 8, 0}, text20{"T", FieldType::Character, 20, 0};
    const FieldDef amount{"K", FieldType::Numeric, 10, 2}, count{"N", FieldType::Numeric, 5, 0};
    const FieldDef factor{"F", FieldType::Float, 8, 3}, wide{"W", FieldType::Numeric, 20, 0};
    const FieldDef day{"D", FieldType::Date, 8, 0}, flag{"L", FieldType::Logical, 1, 0};
    const auto text = [](const char *utf8) { return [utf8](Table &t) { return t.setText(0, utf8); }; };
    const auto num = [](const char *n) { return [n](Table &t) { return t.setNumber(0, number(n)); }; };
    const Case cases[] = {
        {"Polish letters, padded", text10, text("Zażółć"), "Za\xBE\xA2\x88\x86    "},
        {"cut at the field's length", text5, text("Łódź Kaliska"),
         "\x9D\xA2"
         "d\xAB "},
        {"ASCII longer than the field", text8, text("ABCDEFGHIJK"), "ABCDEFGH"},
        {"ASCII of 8 and more, padded", text20, text("ABCDEFGHIJKLMNOPQ"), "ABCDEFGHIJKLMNOPQ   "},
        {"empty text", text5, text(""), "     "},
        {"two decimals", amount, num("12.5"), "     12.50"},
        {"negative", amount, num("-1234.5"), "  -1234.50"},
        {"below one", amount, num("0.07"), "      0.07"},
        {"half a cent up", amount, num("0.005"), "      0.01"},
        {"half a cent down", amount, num("-0.005"), "     -0.01"},
        {"whole number", count, num("7"), "    7"},
        {"whole negative", count, num("-12"), "  -12"},
        {"rounded to whole", count, num("2.5"), "    3"},
        {"float field", factor, num("0.125"), "   0.125"},
        {"past 64 bits", wide, num("18446744073709551616"), "18446744073709551616"},
        {"date", day, [](Table &t) { return t.setDate(0, Date::fromYmd(2025, 3, 31)); }, "20250331"},
        {"empty date", day, [](Table &t) { return t.setDate(0, Date()); }, "        "},
        {"logical", flag, [](Table &t) { return t.setLogical(0, true); }, "T"},
    };
    for (const Case &c : cases) {
        TestDir dir;
        bool accepted = false;
        EXPECT_EQ(slotAfter(dir, c.field, {}, c.write, &accepted), c.slot) << c.what;
        EXPECT_TRUE(accepted) << c.what;
    }
}

// A value the field cannot hold is refused and leaves what the field had.
TEST(FieldBytesTest, RefusedValueLeavesTheFieldAsItWas)
{
    const FieldDef text5{"T", FieldType::Character, 5, 0}, amount{"K", FieldType::Numeric, 10, 2};
    const Case cases[] = {
        // The euro sign has no byte in code page 852, here past the length too.
        {"a character the page lacks", text5, [](Table &t) { return t.setText(0, "abc€"); }, "abc  "},
        {"beyond the length", text5, [](Table &t) { return t.setText(0, "abcdefgh€"); }, "abc  "},
        // 12345678.90 takes eleven places.
        {"a number too long", amount, [](Table &t) { return t.setNumber(0, number("12345678.9")); },
         "      1.25"},
    };
    for (const Case &c : cases) {
        TestDir dir;
        const auto before = [&c](Table &t) {
            return c.field.type == FieldType::Character ? t.setText(0, "abc")
                                                        : t.setNumber(0, number("1.25"));
        };
        bool accepted = true;
        EXPECT_EQ(slotAfter(dir, c.field, before, c.write, &accepted), c.slot) << c.what;
        EXPECT_FALSE(accepted) << c.what;
    }
}

} // namespace
} // namespace zv
