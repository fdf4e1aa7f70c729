// The bytes a field write leaves in the table file, for each kind of field
// and value: what every other reader of the file relies on, whatever way
// the value takes into the record.
#include "platform/db/Table.h"

#include "TestDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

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
    const FieldDef text40{"T", FieldType::Character, 40, 0}, amount12{"K", FieldType::Numeric, 12, 2};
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
        {"short, with Polish letters", text10, text("Łódź"),
         "\x9D\xA2"
         "d\xAB      "},
        {"longer in UTF-8 than the field, not once encoded", text5, text("Łódź"),
         "\x9D\xA2"
         "d\xAB "},
        // ż's two bytes on either side of the sixteenth, then at the end.
        {"a letter across a block of sixteen", text40, text("0123456789ABCDEż0123456789ABCDEFż"),
         "0123456789ABCDE\xBE"
         "0123456789ABCDEF\xBE       "},
        {"a letter at the end of the last word", text20, text("Zielona Góra i Łódź"),
         "Zielona G\xA2ra i \x9D\xA2"
         "d\xAB "},
        // ą ę ś ć ń ó ł ż ź Ą Ę Ś Ć Ń Ó Ł
        {"every Polish letter", text40, text("ąęśćńółżźĄĘŚĆŃÓŁ"),
         "\xA5\xA9\x98\x86\xE4\xA2\x88\xBE\xAB\xA4\xA8\x97\x8F\xE3\xE0\x9D" + std::string(24, ' ')},
        // Box drawing: characters of three UTF-8 bytes (U+2500, U+2502).
        {"lines of a frame", text5, text("─│─"), "\xC4\xB3\xC4  "},
        {"two decimals", amount, num("12.5"), "     12.50"},
        {"negative", amount, num("-1234.5"), "  -1234.50"},
        {"below one", amount, num("0.07"), "      0.07"},
        {"half a cent up", amount, num("0.005"), "      0.01"},
        {"half a cent down", amount, num("-0.005"), "     -0.01"},
        {"rounded to nothing, no sign", amount, num("-0.004"), "      0.00"},
        {"past 32 bits once rounded", amount12, num("42949672.955"), " 42949672.96"},
        {"nineteen digits", wide, num("1234567890123456789"), " 1234567890123456789"},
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
        // Greek has no byte in 852: a letter of two UTF-8 bytes all the same.
        {"a Greek letter", text5, [](Table &t) { return t.setText(0, "ab\u03B1"); }, "abc  "},
        {"bytes that are no UTF-8", text5, [](Table &t) { return t.setText(0, "ab\xFF"); }, "abc  "},
        {"a lone second byte", text5, [](Table &t) { return t.setText(0, "a\x80"); }, "abc  "},
        {"a first byte at the end", text5, [](Table &t) { return t.setText(0, "ab\xC5"); }, "abc  "},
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

// A table filled record by record through the typed writes holds, byte for
// byte, what the general encoders make of the same values: each text as
// encode() gives it in the table's page, cut to the field and padded with
// blanks, each number as rounded(decimals).toString() right-aligned, each
// date as YYYYMMDD. The values vary the places of the Polish letters, the
// lengths of the texts, and the numbers' signs, digits and scales.
TEST(FieldBytesTest, FilledTableHoldsWhatTheGeneralEncodersMake)
{
    const FieldList fields = {
        {"KOD", FieldType::Character, 3, 0},   {"NAZWA", FieldType::Character, 40, 0},
        {"OPIS", FieldType::Character, 70, 0}, {"ILOSC", FieldType::Numeric, 8, 0},
        {"KWOTA", FieldType::Numeric, 14, 2},  {"CENA", FieldType::Numeric, 12, 4},
        {"DATA", FieldType::Date, 8, 0},       {"MIASTO", FieldType::Character, 12, 0},
    };
    const std::vector<std::string> words = {
        "Łódź",   "sp.",    "Wiśniewski",       "ósmy",   "księgowe", "ŻÓŁW", "a", "",
        "zwykła", "Gdańsk", "0123456789ABCDEF", "źdźbło", "Ćma"};
    const std::vector<std::string> codes = {"FV", "FK", "PA", "ŁÓŻ", "a", ""};
    struct Row {
        std::string code, name, text, city;
        Decimal count, amount, price;
        Date day;
    };
    std::vector<Row> rows;
    for (int i = 0; i < 600; ++i) {
        Row r;
        r.code = codes[size_t(i) % codes.size()];
        for (int w = 0; w < i % 7; ++w)
            r.name += words[size_t(i + 3 * w) % words.size()] + (w % 2 ? " " : "");
        for (int w = 0; w < i % 11; ++w)
            r.text += words[size_t(i * 7 + w) % words.size()] + " ";
        r.city = words[size_t(i * 5) % words.size()];
        r.count = Decimal(static_cast<long long>(i * 37 % 100000) * (i % 3 == 0 ? -1 : 1));
        // Units at scales 0 to 4 against the field's 2 and 4 decimals.
        r.amount = Decimal::fromUnits(static_cast<long long>(i) * 982451653LL % 100000000000LL - 3000000000LL,
                                      i % 5);
        r.price = Decimal::fromUnits(static_cast<long long>(i) * 7919 - 500000, (i + 2) % 5);
        r.day = i % 13 == 0 ? Date() : Date::fromYmd(1990 + i % 40, 1 + i % 12, 1 + i % 28);
        rows.push_back(r);
    }
    TestDir dir;
    const std::string path = dir / "wypelniona.dbf";
    {
        auto t = Table::create(path, fields);
        ASSERT_TRUE(t);
        for (const Row &r : rows) {
            ASSERT_TRUE((*t)->append());
            ASSERT_TRUE((*t)->setText(0, r.code));
            ASSERT_TRUE((*t)->setText(1, r.name));
            ASSERT_TRUE((*t)->setText(2, r.text));
            ASSERT_TRUE((*t)->setNumber(3, r.count));
            ASSERT_TRUE((*t)->setNumber(4, r.amount));
            ASSERT_TRUE((*t)->setNumber(5, r.price));
            ASSERT_TRUE((*t)->setDate(6, r.day));
            ASSERT_TRUE((*t)->setText(7, r.city));
        }
        ASSERT_EQ((*t)->codePage(), CodePage::Cp852);
        ASSERT_TRUE((*t)->close());
    }
    const auto textSlot = [](const std::string &utf8, size_t length) {
        const Encoded e = encode(utf8, CodePage::Cp852);
        EXPECT_TRUE(e.isExact()) << utf8;
        std::string slot = e.bytes.substr(0, length);
        return slot + std::string(length - slot.size(), ' ');
    };
    const auto numberSlot = [](const Decimal &v, const FieldDef &f) {
        const std::string printed = v.rounded(f.decimals).toString();
        EXPECT_LE(printed.size(), size_t(f.length));
        return std::string(size_t(f.length) - printed.size(), ' ') + printed;
    };
    const std::string bytes = test::readBytes(path);
    const size_t recordLength = 1 + 3 + 40 + 70 + 8 + 14 + 12 + 8 + 12;
    const size_t headerLength = 32 + 32 * fields.size() + 1;
    ASSERT_EQ(bytes.size(), headerLength + rows.size() * recordLength + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &r = rows[i];
        int y = 0, m = 0, d = 0;
        r.day.toYmd(y, m, d);
        char date[9] = "        ";
        if (!r.day.isEmpty())
            std::snprintf(date, sizeof date, "%04d%02d%02d", y, m, d);
        const std::string expected = " " + textSlot(r.code, 3) + textSlot(r.name, 40) + textSlot(r.text, 70) +
                                     numberSlot(r.count, fields[3]) + numberSlot(r.amount, fields[4]) +
                                     numberSlot(r.price, fields[5]) + date + textSlot(r.city, 12);
        ASSERT_EQ(bytes.substr(headerLength + i * recordLength, recordLength), expected)
            << "record " << i + 1;
    }
    EXPECT_EQ(bytes.back(), '\x1A');
}

} // namespace
} // namespace zv
