// Tables as other xBase programs write them, built byte by byte from the
// formats' descriptions: each opens, reads the values the writer meant,
// says what it cannot hold as a value, and opens read-only where we do not
// write its layout. Where python3-dbfread reads a fixture right, it must read
// the same values as we do.
#include "platform/db/Table.h"

#include "DbfBuilder.h"
#include "Dbfread.h"
#include "TestDir.h"
#include "platform/os/Process.h"
#include "platform/runtime/Value.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace zv {
namespace {

using test::DbfBuilder;
using test::Dbt3Builder;
using test::Dbt4Builder;
using test::FptBuilder;
using test::rightAligned;
using test::TestDir;

struct Files {
    std::string dbf;
    std::string memo;    // empty: no memo file
    std::string memoExt; // ".dbt" or ".fpt"
    std::string cpg;     // empty: no code page file
};

struct Fixture {
    const char *name;
    std::function<Files()> make;
    std::vector<std::string> rows;         // every record in file order, deleted ones with a leading '*'
    const char *readOnlyBecause = nullptr; // part of the reason, or null when writable
    const char *warning = nullptr;         // part of a warning reading must give
    bool dbfreadReadsIt = true;            // python3-dbfread reads it right
};

std::string escaped(std::string s)
{
    std::string out;
    for (char c : s) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string rtrim(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

bool blank(std::string_view raw)
{
    return raw.find_first_not_of(' ') == std::string_view::npos;
}

// One record as "value|value|...": texts without trailing blanks, numbers
// without trailing zeros, dates ISO, NIL for no value, "" for blank slots.
std::string render(Table &t)
{
    std::string out = t.isDeleted() ? "*" : "";
    for (int i = 0; i < t.fieldCount(); ++i) {
        if (i)
            out += '|';
        const FieldDef &f = t.fields()[size_t(i)];
        if (t.isNull(i)) {
            out += "NIL";
            continue;
        }
        switch (f.type) {
        case FieldType::Character:
        case FieldType::Varchar:
        case FieldType::Varbinary: out += escaped(rtrim(t.getText(i))); break;
        case FieldType::Numeric:
        case FieldType::Float:
            if (blank(t.raw(i)))
                break;
            [[fallthrough]];
        case FieldType::Integer:
        case FieldType::Currency:
        case FieldType::Binary: {
            auto n = t.number(i);
            out += n ? n->normalized().toString() : "NIL";
            break;
        }
        case FieldType::Date: {
            Date d = t.getDate(i);
            if (!d.isEmpty()) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year(), d.month(), d.day());
                out += buf;
            }
            break;
        }
        case FieldType::DateTime: {
            DateTime dt = t.getDateTime(i);
            if (!dt.date.isEmpty()) {
                char buf[32];
                int ms = dt.milliseconds;
                std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", dt.date.year(),
                              dt.date.month(), dt.date.day(), ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                              ms % 1000);
                out += buf;
            }
            break;
        }
        case FieldType::Logical:
            if (!blank(t.raw(i)) && t.raw(i) != "?")
                out += t.getLogical(i) ? "T" : "F";
            break;
        default: {
            auto memo = t.getMemo(i);
            out += memo ? escaped(*memo) : "ERROR " + memo.status().message();
        }
        }
    }
    return out;
}

std::vector<std::string> readAll(Table &t)
{
    std::vector<std::string> rows;
    t.setShowDeleted(true);
    for (Status s = t.goTop(); s && !t.eof(); s = t.skip())
        rows.push_back(render(t));
    return rows;
}

std::string cp852(const char *utf8)
{
    return encode(utf8, CodePage::Cp852).bytes;
}

// Julian day and milliseconds of a FOX date-time.
std::string foxTime(uint32_t julian, uint32_t ms)
{
    return test::le32(julian) + test::le32(ms);
}

const Fixture kFixtures[] = {
    {"dBASE 7: read, not written",
     [] {
         return Files{test::dBase7(
             0x04, {{"NAZWA_KONTRAHENTA", 'C', 12}, {"KWOTA", 'N', 8, 2}, {"DATA", 'D', 8}, {"JEST", 'L', 1}},
             {{cp852("Łódź"), rightAligned("12.50", 8), "20251231", "T"}})};
     },
     {"Łódź|12.5|2025-12-31|T"},
     "jest tabelą dBASE 7",
     nullptr,
     false},
    // dBASE 7's own binary fields. I and +: big-endian, the sign bit set
    // for numbers from 0 up (1 is 80 00 00 01; -3 is FFFFFFFD with the sign
    // bit turned, 7F FF FF FD). O: the double big-endian, the sign bit set
    // for numbers from 0 up (1.5 is 3F F8 00.. as IEEE, BF F8 00.. stored),
    // every bit turned for negative ones (-2.25 is C0 02 00.., 3F FD FF..
    // stored). @: milliseconds from the day before 1 January of year 1 as a
    // big-endian double; 42 CC E1 EC 41 FB 64 00 is 27 August 2013,
    // 19:12:13, as a dBASE 7 table of a public question holds it. All zero
    // bytes: no value.
    {"dBASE 7 integers, autoincrement, doubles and time stamps: read, not written",
     [] {
         return Files{test::dBase7(
             0x04, {{"LP", '+', 4}, {"ILE", 'I', 4}, {"CENA", 'O', 8}, {"KIEDY", '@', 8}},
             {{std::string("\x80\0\0\x01", 4), std::string("\x7F\xFF\xFF\xFD", 4),
               std::string("\xBF\xF8\0\0\0\0\0\0", 8), std::string("\x42\xCC\xE1\xEC\x41\xFB\x64\x00", 8)},
              {std::string("\x80\0\0\x02", 4), std::string(4, '\0'),
               std::string("\x3F\xFD\xFF\xFF\xFF\xFF\xFF\xFF", 8), std::string(8, '\0')},
              {std::string("\x80\0\0\x03", 4), std::string("\x80\0\0\0", 4), std::string(8, '\0'),
               std::string(8, '\0')}})};
     },
     {"1|-3|1.5|2013-08-27 19:12:13.000", "2|NIL|-2.25|", "3|0|NIL|"},
     "jest tabelą dBASE 7",
     nullptr,
     false},
    {"an integer field in a dBASE III table, as FOX stores it",
     [] {
         return Files{DbfBuilder(0x03)
                          .driver(0x64)
                          .field({"LP", 'I', 4})
                          .field({"NAZWA", 'C', 4})
                          .record({test::le32(7), "abc"})
                          .record({test::le32(uint32_t(-3)), "de"})
                          .build()};
     },
     {"7|abc", "-3|de"}},
    {"fields of length 0: read as empty texts, not written",
     [] {
         return Files{DbfBuilder(0x03)
                          .field({"A", 'C', 3})
                          .field({"PUSTE", 'C', 0})
                          .field({"ILE", 'N', 0})
                          .field({"JEST", 'L', 0})
                          .field({"B", 'C', 2})
                          .record({"abc", "", "", "", "de"})
                          .build()};
     },
     {"abc||||de"},
     "ma pole o długości 0 (PUSTE)",
     nullptr,
     false},
    {"a date field of 23 bytes and a logical one of 3: their first bytes read, not written",
     [] {
         return Files{DbfBuilder(0x03)
                          .field({"D", 'D', 23})
                          .field({"L", 'L', 3})
                          .record({"20240229", "T"})
                          .record({"", ""})
                          .build()};
     },
     {"2024-02-29|T", "|"},
     "ma pole daty o długości 23 (D)",
     nullptr,
     false},
    {"records longer than their fields: the rest of each left alone, not written",
     [] {
         // Made with a last field PAD, whose descriptor is then taken out:
         // the record length still counts its 3 bytes.
         std::string table = DbfBuilder(0x03)
                                 .field({"A", 'C', 3})
                                 .field({"N", 'N', 4})
                                 .field({"PAD", 'C', 3})
                                 .record({"abc", "  12", "zzz"})
                                 .record({"de", "  -1", "yyy"})
                                 .build();
         table.erase(32 + 2 * 32, 32);
         test::putLe(table, 8, 32 + 2 * 32 + 1, 2);
         return Files{table};
     },
     {"abc|12", "de|-1"},
     "długość rekordu 11 nie zgadza się z sumą długości pól 8",
     nullptr,
     false},
    {"a record length shorter than the fields, which the file's size shows wrong",
     [] {
         return Files{DbfBuilder(0x03)
                          .field({"A", 'C', 3})
                          .field({"N", 'N', 4})
                          .record({"abc", "  12"})
                          .record({"de", "  -1"})
                          .headerByte(10, 5)
                          .build()};
     },
     {"abc|12", "de|-1"},
     "(rekordy są czytane z długością 8)",
     nullptr,
     false},
    {"a header length of 0: the descriptors' terminator ends the header",
     [] {
         return Files{DbfBuilder(0x03)
                          .field({"A", 'C', 3})
                          .field({"N", 'N', 4})
                          .record({"abc", "  12"})
                          .headerByte(8, 0)
                          .headerByte(9, 0)
                          .build()};
     },
     {"abc|12"},
     "jej nagłówek podaje długość 0",
     nullptr,
     false},
    {"records whose deleted flag is a zero byte are live",
     [] {
         std::string table = DbfBuilder(0x03)
                                 .field({"A", 'C', 3})
                                 .record({"raz"})
                                 .record({"dwa"})
                                 .record({"trz"}, true)
                                 .build();
         table[32 + 32 + 1] = '\0';
         table[32 + 32 + 1 + 4] = '\0';
         return Files{table};
     },
     {"raz", "dwa", "*trz"},
     nullptr,
     nullptr,
     false},
    {"zero bytes in texts read as blanks",
     [] {
         return Files{DbfBuilder(0x03)
                          .driver(0x64)
                          .field({"A", 'C', 6})
                          .field({"B", 'C', 4})
                          .record({std::string("a\0b\0\0\0", 6), std::string("\0\0\0\0", 4)})
                          .build()};
     },
     {"a b|"},
     nullptr,
     nullptr,
     false},
    // Big5 "台北市中正區": A5 78 A5 5F A5 AB A4 A4 A5 BF B0 CF; in 852, BF
    // and B0 are box-drawing characters.
    {"text of another page in a table whose language driver is 0: read, not written",
     [] {
         return Files{DbfBuilder(0x03)
                          .driver(0x00)
                          .field({"ADRES", 'C', 12})
                          .record({"\xA5\x78\xA5\x5F\xA5\xAB\xA4\xA4\xA5\xBF\xB0\xCF"})
                          .build()};
     },
     {decode("\xA5\x78\xA5\x5F\xA5\xAB\xA4\xA4\xA5\xBF\xB0\xCF", CodePage::Cp852)},
     "a tekst pola ADRES nie wygląda na zapisany w stronie 852",
     nullptr,
     false},
    {"language driver 0 with Polish text: 852, written",
     [] {
         return Files{DbfBuilder(0x03)
                          .driver(0x00)
                          .field({"NAZWA", 'C', 18})
                          .record({cp852("Zażółć gęślą jaźń")})
                          .build()};
     },
     {"Zażółć gęślą jaźń"},
     nullptr,
     nullptr,
     false},
    {"dBASE 7 with a memo file",
     [] {
         return Files{test::dBase7(0x8C, {{"K", 'C', 2}, {"OPIS", 'M', 10}}, {{"a", rightAligned("1", 10)}}),
                      Dbt4Builder().memo(1, cp852("Zażółć")).build("T"), ".dbt"};
     },
     {"a|Zażółć"},
     "jest tabelą dBASE 7",
     nullptr,
     false},
    {"field list ended with 0x0A",
     [] {
         return Files{DbfBuilder(0x03)
                          .field({"A", 'C', 2})
                          .field({"B", 'N', 2})
                          .terminator("\n")
                          .record({"x", " 5"})
                          .build()};
     },
     {"x|5"},
     nullptr,
     nullptr,
     false},
    {"date field of length 10",
     [] {
         return Files{
             DbfBuilder(0x03).field({"A", 'C', 2}).field({"D", 'D', 10}).record({"x", "20240229  "}).build()};
     },
     {"x|2024-02-29"},
     "ma pole daty o długości 10 (D)",
     nullptr,
     false},
    {"a memo file of one byte",
     [] {
         return Files{
             DbfBuilder(0x83).field({"K", 'C', 2}).field({"OPIS", 'M', 10}).record({"a", ""}).build(),
             std::string("\x1A"), ".dbt"};
     },
     {"a|"},
     "jej plik memo jest krótszy niż jego nagłówek",
     nullptr,
     false},
    {"FOX memo file whose next free block lies past its end",
     [] {
         std::string fpt = FptBuilder().memo(8, "notatka").build();
         test::putBe(fpt, 0, 5000, 4);
         DbfBuilder b(0x30);
         b.headerByte(28, 0x02).afterDescriptors(263);
         return Files{b.field({"K", 'C', 2}).field({"OPIS", 'M', 4}).record({"a", test::le32(8)}).build(),
                      fpt, ".fpt"};
     },
     {"a|notatka"},
     "następny wolny blok 5000 leży za końcem pliku",
     nullptr,
     false},
    {"FOX memo file whose next free block is 0",
     [] {
         std::string fpt = FptBuilder().memo(8, "notatka").build();
         test::putBe(fpt, 0, 0, 4);
         DbfBuilder b(0x30);
         b.headerByte(28, 0x02).afterDescriptors(263);
         return Files{b.field({"K", 'C', 2}).field({"OPIS", 'M', 4}).record({"a", test::le32(8)}).build(),
                      fpt, ".fpt"};
     },
     {"a|notatka"},
     "następny wolny blok 0 leży w nagłówku pliku",
     nullptr,
     false},
    {"ANSI language driver: Windows 1250 by default",
     [] {
         return Files{DbfBuilder(0x03)
                          .driver(0x57)
                          .field({"N", 'C', 8})
                          .record({encode("Łąka", CodePage::Cp1250).bytes})
                          .build()};
     },
     {"Łąka"},
     nullptr,
     nullptr,
     false},
    {"ANSI language driver with a code page file naming 1252",
     [] {
         Files f{DbfBuilder(0x03)
                     .driver(0x57)
                     .field({"N", 'C', 8})
                     .record({encode("Café", CodePage::Cp1252).bytes})
                     .build()};
         f.cpg = "1252";
         return f;
     },
     {"Café"},
     nullptr,
     nullptr,
     false},
    {"dBASE III, code page 852, one record deleted",
     [] {
         return Files{DbfBuilder(0x03)
                          .driver(0x64)
                          .field({"NAZWA", 'C', 12})
                          .field({"KWOTA", 'N', 10, 2})
                          .field({"DATA", 'D', 8})
                          .field({"JEST", 'L', 1})
                          .record({cp852("Łódź Żółw"), rightAligned("-1234.50", 10), "20251231", "T"})
                          .record({"stary", rightAligned("7.00", 10), "        ", "F"}, true)
                          .record({"", "", "", ""})
                          .build()};
     },
     {"Łódź Żółw|-1234.5|2025-12-31|T", "*stary|7||F", "|||"}},
    {"dBASE III memo: double and single end marks, text over two blocks",
     [] {
         std::string longText(700, 'x');
         return Files{DbfBuilder(0x83)
                          .field({"K", 'C', 2})
                          .field({"OPIS", 'M', 10})
                          .record({"a", rightAligned("1", 10)})
                          .record({"b", rightAligned("3", 10)})
                          .record({"c", rightAligned("4", 10)})
                          .record({"d", ""})
                          .build(),
                      Dbt3Builder()
                          .at(1, longText + "\x1A\x1A")
                          .at(3, "one end mark\x1A" + std::string(20, 'G'))
                          .at(4, "last memo\r\nends the file\x1A")
                          .build(5),
                      ".dbt"};
     },
     {"a|" + std::string(700, 'x'), "b|one end mark", "c|last memo\\r\\nends the file", "d|"}},
    {"Clipper soft line breaks in a memo",
     [] {
         return Files{
             DbfBuilder(0x83).driver(0x64).field({"OPIS", 'M', 10}).record({rightAligned("1", 10)}).build(),
             Dbt3Builder()
                 .at(1, cp852("Zażółć gęślą ") + "\x8D\n" + cp852("jaźń,") + "\x8D\n" +
                            cp852("koniec.\r\nNowy") + "\x1A\x1A")
                 .build(2),
             ".dbt"};
     },
     {"Zażółć gęślą jaźń, koniec.\\r\\nNowy"},
     nullptr,
     nullptr,
     false},
    {"dBASE IV memo file with its own block headers, block size 1024",
     [] {
         return Files{DbfBuilder(0x8B)
                          .field({"K", 'C', 2})
                          .field({"OPIS", 'M', 10})
                          .record({"1", rightAligned("1", 10)})
                          .record({"2", rightAligned("3", 10)})
                          .record({"3", rightAligned("4", 10)})
                          .record({"4", rightAligned("0", 10)})
                          .build(),
                      Dbt4Builder(1024)
                          .memo(1, std::string(1500, 'a'))
                          .memo(3, "drugi")
                          .memo(4, "trzeci\r\nz dwiema liniami")
                          .build("T"),
                      ".dbt"};
     },
     {"1|" + std::string(1500, 'a'), "2|drugi", "3|trzeci\\r\\nz dwiema liniami", "4|"},
     nullptr,
     nullptr,
     false},
    {"FoxPro 2.x memo pointers in ASCII, code page 852",
     [] {
         return Files{DbfBuilder(0xF5)
                          .driver(0x64)
                          .field({"NAZWA", 'C', 8})
                          .field({"UWAGI", 'M', 10})
                          .record({cp852("Gęś"), rightAligned("8", 10)})
                          .record({"bez", ""})
                          .record({"dwa", rightAligned("9", 10)})
                          .build(),
                      FptBuilder().memo(8, cp852("Źdźbło")).memo(9, "drugi").build(), ".fpt"};
     },
     {"Gęś|Źdźbło", "bez|", "dwa|drugi"}},
    {"Visual FoxPro types: integer, currency, double, date-time with its time",
     [] {
         return Files{DbfBuilder(0x30)
                          .afterDescriptors(263)
                          .driver(0x64)
                          .field({"LP", 'I', 4})
                          .field({"CENA", 'Y', 8, 4})
                          .field({"ILE", 'B', 8, 2})
                          .field({"KIEDY", 'T', 8})
                          .record({test::le32(7), std::string("\x39\x30\0\0\0\0\0\0", 8),
                                   std::string("\0\0\0\0\0\0\xF8\x3F", 8), foxTime(2458851, 37815250)})
                          .record({test::le32(uint32_t(-3)), std::string(8, '\0'), std::string(8, '\0'),
                                   foxTime(0, 0)})
                          .build()};
     },
     {"7|1.2345|1.5|2020-01-02 10:30:15.250", "-3|0|0|"},
     nullptr,
     nullptr,
     false},
    {"Visual FoxPro date-times with their time",
     [] {
         return Files{DbfBuilder(0x30)
                          .afterDescriptors(263)
                          .field({"LP", 'I', 4})
                          .field({"KIEDY", 'T', 8})
                          .record({test::le32(1), foxTime(2451545, 0)})
                          .record({test::le32(2), foxTime(2460000, 86399999)})
                          .build()};
     },
     {"1|2000-01-01 00:00:00.000", "2|2023-02-24 23:59:59.999"}},
    {"Visual FoxPro null flags, variable-length and binary fields",
     [] {
         return Files{DbfBuilder(0x32)
                          .afterDescriptors(263)
                          .driver(0x64)
                          .field({"NAZWA", 'C', 6, 0, 0x02})
                          .field({"KWOTA", 'N', 8, 2, 0x02})
                          .field({"KOD", 'V', 10})
                          .field({"DANE", 'Q', 4, 0, 0x06})
                          .field({"_NullFlags", '0', 1, 0, 0x05})
                          // bits: NAZWA null 0, KWOTA null 1, KOD varlength 2, DANE varlength 3, DANE null 4
                          .record({"abc", rightAligned("12.50", 8), std::string("AB\0\0\0\0\0\0\0\x02", 10),
                                   std::string("xy\0\x02", 4), std::string(1, char(0x0C))})
                          .record({"", "", cp852("pełne 10 z"), "", std::string(1, char(0x13))})
                          .build()};
     },
     {"abc|12.5|AB|xy", "NIL|NIL|pe\u0142ne 10 z|NIL"},
     "ma pola o zmiennej długości",
     nullptr,
     false},
    {"character field longer than 255 (length's high byte in the decimals)",
     [] {
         return Files{DbfBuilder(0x03)
                          .field({"OPIS", 'C', 300})
                          .field({"N", 'N', 3})
                          .record({std::string(299, 'w') + "!", "  1"})
                          .build()};
     },
     {std::string(299, 'w') + "!|1"},
     nullptr,
     nullptr,
     false},
    {"numbers: exponents, long mantissas, wide fields, left-aligned, more decimals",
     [] {
         return Files{DbfBuilder(0x03)
                          .field({"A", 'N', 20, 8})
                          .field({"B", 'N', 20, 0})
                          .field({"C", 'F', 30, 10})
                          .field({"D", 'N', 10, 2})
                          .record({rightAligned("1.3945052E+02", 20), "12345678901234567890",
                                   rightAligned("-12345678901.25", 30), "12.5      "})
                          .record({rightAligned("-2.5e-3", 20), rightAligned("-9223372036854775809", 20),
                                   rightAligned("0.0000000001", 30), rightAligned("1.239", 10)})
                          .build()};
     },
     {"139.45052|12345678901234567890|-12345678901.25|12.5",
      "-0.0025|-9223372036854775809|0.0000000001|1.239"}},
    {"numbers that are no value: asterisks and junk",
     [] {
         return Files{DbfBuilder(0x03)
                          .field({"A", 'N', 6, 2})
                          .field({"B", 'N', 6, 2})
                          .record({"******", "12,50 "})
                          .record({rightAligned("1", 6), rightAligned("-", 6)})
                          .build()};
     },
     {"NIL|NIL", "1|NIL"},
     nullptr,
     "field A: '******' holds a number that did not fit the field; read as no value",
     false},
    {"numbers too large for a decimal with the field's decimals",
     [] {
         // N(24,15) and N(31,15): 23 and 31 digits before the point and 15
         // decimals are 38 and 46 digits, past the decimal's 37.
         return Files{
             DbfBuilder(0x03)
                 .field({"A", 'N', 24, 15})
                 .field({"B", 'N', 31, 15})
                 .field({"C", 'N', 24, 15})
                 .record({rightAligned(std::string(23, '9'), 24), std::string(31, '9'),
                          rightAligned("1.0e+22", 24)})
                 .record({rightAligned("1.5", 24), rightAligned("-2", 31), rightAligned("1.0e+20", 24)})
                 .build()};
     },
     {"NIL|NIL|NIL", "1.5|-2|100000000000000000000"},
     nullptr,
     "field A: ' 99999999999999999999999' is too large a number; read as no value",
     false},
    {"code page 1250 from the language driver",
     [] {
         return Files{DbfBuilder(0x03)
                          .driver(0xC8)
                          .field({"NAZWA", 'C', 18})
                          .record({encode("Zażółć gęślą jaźń", CodePage::Cp1250).bytes})
                          .build()};
     },
     {"Zażółć gęślą jaźń"}},
    {"Mazovia code page from the language driver",
     [] {
         return Files{DbfBuilder(0x03)
                          .driver(0x69)
                          .field({"NAZWA", 'C', 18})
                          .record({encode("ZAŻÓŁĆ GĘŚLĄ JAŹŃ", CodePage::Mazovia).bytes})
                          .record({encode("zażółć gęślą jaźń", CodePage::Mazovia).bytes})
                          .build()};
     },
     {"ZAŻÓŁĆ GĘŚLĄ JAŹŃ", "zażółć gęślą jaźń"},
     nullptr,
     nullptr,
     false},
    {"code pages 437, 1252, 866 and 1251 from the language driver",
     [] {
         // One table per page would do as well; here the driver is 437 and
         // the other pages come from their own fixtures below.
         return Files{DbfBuilder(0x03)
                          .driver(0x01)
                          .field({"T", 'C', 8})
                          .record({encode("Café ½", CodePage::Cp437).bytes})
                          .build()};
     },
     {"Café ½"}},
    {"code page 1252",
     [] {
         return Files{DbfBuilder(0x03)
                          .driver(0x03)
                          .field({"T", 'C', 8})
                          .record({encode("€ señor", CodePage::Cp1252).bytes})
                          .build()};
     },
     {"€ señor"}},
    {"code page 866",
     [] {
         return Files{DbfBuilder(0x03)
                          .driver(0x65)
                          .field({"T", 'C', 8})
                          .record({encode("Привет", CodePage::Cp866).bytes})
                          .build()};
     },
     {"Привет"}},
    {"code page 1251",
     [] {
         return Files{DbfBuilder(0x03)
                          .driver(0xC9)
                          .field({"T", 'C', 8})
                          .record({encode("Привет", CodePage::Cp1251).bytes})
                          .build()};
     },
     {"Привет"}},
    {"code page file beside the table overrides the language driver",
     [] {
         Files f{DbfBuilder(0x03)
                     .driver(0x00)
                     .field({"NAZWA", 'C', 8})
                     .record({encode("Łąka", CodePage::Cp1250).bytes})
                     .build()};
         f.cpg = "1250\r\n";
         return f;
     },
     {"Łąka"},
     nullptr,
     nullptr,
     false},
    {"UTF-8 code page file: read, not written",
     [] {
         Files f{DbfBuilder(0x03).field({"NAZWA", 'C', 10}).record({"Łąka \xFF"}).build()};
         f.cpg = "UTF-8";
         return f;
     },
     {"Łąka \uFFFD"},
     "jej tekst jest zapisany w UTF-8",
     nullptr,
     false},
    {"unknown language driver: read as 852, not written",
     [] {
         return Files{DbfBuilder(0x03).driver(0x4D).field({"T", 'C', 4}).record({"abc"}).build()};
     },
     {"abc"},
     "jej oznaczenie języka 0x4D wskazuje stronę kodową, której program nie zna"},
    {"field names with national letters",
     [] {
         return Files{DbfBuilder(0x03)
                          .driver(0x64)
                          .field({cp852("ILOŚĆ"), 'N', 4})
                          .field({cp852("uwagi_ż"), 'C', 4})
                          .record({rightAligned("3", 4), "ok"})
                          .build()};
     },
     {"3|ok"},
     nullptr,
     nullptr,
     false},
    {"stale bytes after the end mark: read around and told",
     [] {
         return Files{
             DbfBuilder(0x03).field({"T", 'C', 4}).record({"jest"}).tail("\x1A stal\x1A\x1A\x1A").build()};
     },
     {"jest"},
     nullptr,
     "9 bytes after the records are neither records nor the end mark"},
    {"no end mark, a trailing line feed: read around and told",
     [] {
         return Files{DbfBuilder(0x03).field({"T", 'C', 4}).record({"jest"}).tail("\n").build()};
     },
     {"jest"},
     nullptr,
     "1 bytes after the records are neither records nor the end mark"},
    {"the end mark and zero fill after the records",
     [] {
         return Files{DbfBuilder(0x03)
                          .field({"T", 'C', 4})
                          .record({"jest"})
                          .tail("\x1A" + std::string(40, '\0'))
                          .build()};
     },
     {"jest"}},
    {"a record appended but not counted",
     [] {
         return Files{DbfBuilder(0x03).field({"T", 'C', 4}).record({"raz"}).record({"dwa"}).count(1).build()};
     },
     {"raz"},
     nullptr,
     "1 whole record(s) after the last counted one are not counted",
     false},
    {"a record cut short after the counted ones",
     [] {
         return Files{DbfBuilder(0x03).field({"T", 'C', 4}).record({"raz"}).tail(" dw").build()};
     },
     {"raz"},
     nullptr,
     "3 bytes of a record cut short",
     false},
    {"descriptors without a terminator",
     [] {
         return Files{DbfBuilder(0x03)
                          .field({"A", 'C', 2})
                          .field({"B", 'N', 2})
                          .terminator("")
                          .record({"x", " 5"})
                          .build()};
     },
     {"x|5"},
     nullptr,
     nullptr,
     false},
    {"descriptors ended with 0x00 and padding before the records",
     [] {
         return Files{DbfBuilder(0x03)
                          .field({"A", 'C', 2})
                          .terminator(std::string(1, '\0'))
                          .afterDescriptors(7)
                          .record({"y"})
                          .build()};
     },
     {"y"},
     nullptr,
     nullptr,
     false},
    {"dBASE V binary memo field",
     [] {
         return Files{DbfBuilder(0x8B)
                          .field({"K", 'C', 1})
                          .field({"OBRAZ", 'B', 10})
                          .record({"a", rightAligned("1", 10)})
                          .build(),
                      Dbt4Builder().memo(1, std::string("\x01\x02\xFF", 3)).build("T"), ".dbt"};
     },
     {"a|\x01\x02\u00A0"},
     "ma binarne pola memo",
     nullptr,
     false},
};

class FixtureTableTest : public ::testing::TestWithParam<Fixture> {
protected:
    std::string write(const Files &files)
    {
        test::writeBytes(dir / "T.dbf", files.dbf);
        if (!files.memo.empty())
            test::writeBytes(dir / ("T" + files.memoExt), files.memo);
        if (!files.cpg.empty())
            test::writeBytes(dir / "T.cpg", files.cpg);
        return dir / "T.dbf";
    }
    TestDir dir;
};

TEST_P(FixtureTableTest, ReadsWhatTheWriterMeant)
{
    const Fixture &fx = GetParam();
    const Files files = fx.make();
    const std::string path = write(files);
    auto t = Table::open(path);
    ASSERT_TRUE(t) << t.status().toString();
    Table &table = **t;
    EXPECT_EQ(readAll(table), fx.rows);
    // Every field but a memo (whose damage get() throws) reads in each of
    // its ways without an exception.
    for (Status s = table.goTop(); s && !table.eof(); s = table.skip())
        for (int i = 0; i < table.fieldCount(); ++i) {
            EXPECT_NO_THROW((void)table.getNumber(i));
            if (!dbf::isMemoType(table.fields()[size_t(i)].type)) {
                EXPECT_NO_THROW((void)table.get(i));
            }
        }
    if (fx.warning) {
        std::string all;
        for (const std::string &w : table.warnings())
            all += w + "\n";
        EXPECT_NE(all.find(fx.warning), std::string::npos) << all;
        EXPECT_EQ(all.rfind("T.dbf: ", 0), 0u) << "names the file: " << all;
    } else {
        EXPECT_TRUE(table.warnings().empty()) << table.warnings().front();
    }
    // A layout we do not write exactly opens read-only and says why.
    if (fx.readOnlyBecause) {
        EXPECT_TRUE(table.isReadOnly());
        Status s = table.append();
        EXPECT_EQ(s.kind(), Status::Kind::NotSupported) << s.toString();
        EXPECT_EQ(s.message(), "T.dbf: program odczytuje tę tabelę, ale jej nie zapisuje, bo " +
                                   table.readOnlyReason() + "; jest otwarta tylko do odczytu");
        EXPECT_NE(table.readOnlyReason().find(fx.readOnlyBecause), std::string::npos) << s.message();
    } else {
        EXPECT_FALSE(table.isReadOnly()) << table.readOnlyReason();
    }
    ASSERT_TRUE(table.close());
    EXPECT_EQ(test::readBytes(path), files.dbf) << "reading changed the file";
}

INSTANTIATE_TEST_SUITE_P(Layouts, FixtureTableTest, ::testing::ValuesIn(kFixtures),
                         [](const auto &info) { return test::caseName(info.param.name); });

// ZV_ANSI_CODE_PAGE names the page of "ANSI" tables (language driver 0x57)
// that have no code page file; the file, when there is one, holds.
struct AnsiCase {
    const char *what;
    const char *option; // null: not set
    const char *cpg;    // null: no code page file
    CodePage page;
    bool readOnly;
};

class AnsiCodePageTest : public ::testing::TestWithParam<AnsiCase> {
protected:
    void TearDown() override { ASSERT_TRUE(os::unsetEnvironmentVariable("ZV_ANSI_CODE_PAGE")); }
    TestDir dir;
};

TEST_P(AnsiCodePageTest, TakesTheOptionWhenNoFileNamesThePage)
{
    const AnsiCase &c = GetParam();
    if (c.option) {
        ASSERT_TRUE(os::setEnvironmentVariable("ZV_ANSI_CODE_PAGE", c.option));
    }
    test::writeBytes(
        dir / "T.dbf",
        DbfBuilder(0x03).driver(0x57).field({"N", 'C', 8}).record({encode("Łąka", c.page).bytes}).build());
    if (c.cpg)
        test::writeBytes(dir / "T.cpg", c.cpg);
    auto t = Table::open(dir / "T.dbf");
    ASSERT_TRUE(t) << t.status().toString();
    EXPECT_EQ((*t)->codePage(), c.page);
    EXPECT_EQ((*t)->isReadOnly(), c.readOnly) << (*t)->readOnlyReason();
    ASSERT_TRUE((*t)->goTop());
    EXPECT_EQ(rtrim((*t)->getText(0)), "Łąka");
}

INSTANTIATE_TEST_SUITE_P(
    Pages, AnsiCodePageTest,
    ::testing::Values(
        AnsiCase{"nothing set: Windows 1250", nullptr, nullptr, CodePage::Cp1250, false},
        AnsiCase{"the option names 852", "852", nullptr, CodePage::Cp852, false},
        AnsiCase{"the code page file holds over the option", "852", "1250", CodePage::Cp1250, false},
        AnsiCase{"an option naming no page we know: read-only", "klingon", nullptr, CodePage::Cp1250, true}),
    [](const auto &info) { return test::caseName(info.param.what); });

std::vector<Fixture> fixturesDbfreadReads()
{
    std::vector<Fixture> out;
    for (const Fixture &fx : kFixtures)
        if (fx.dbfreadReadsIt)
            out.push_back(fx);
    return out;
}

class DbfreadFixtureTest : public FixtureTableTest {};

TEST_P(DbfreadFixtureTest, Python3DbfreadReadsTheSameValues)
{
    const Fixture &fx = GetParam();
    const std::string path = write(fx.make());
    std::string expected;
    for (const std::string &row : fx.rows)
        if (row.empty() || row[0] != '*')
            expected += row + "\n";
    for (const std::string &row : fx.rows)
        if (!row.empty() && row[0] == '*')
            expected += row + "\n";
    EXPECT_EQ(test::dbfreadRows(dir, path), expected);
}

INSTANTIATE_TEST_SUITE_P(Layouts, DbfreadFixtureTest, ::testing::ValuesIn(fixturesDbfreadReads()),
                         [](const auto &info) { return test::caseName(info.param.name); });

} // namespace
} // namespace zv
