// Files we write must open in common DBF tools: python3-dbfread reads them
// back and must find the same values.
#include "platform/db/Table.h"

#include "TestDir.h"
#include "platform/os/Clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace zv {
namespace {

using test::TestDir;

std::string run(const std::string &command)
{
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return "popen failed";
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0)
        out.append(buf, n);
    return out;
}

// Prints every record (deleted ones marked) as one line of repr() values.
const char *kReader = R"PY(
import sys, dbfread
t = dbfread.DBF(sys.argv[1], load=True, char_decode_errors='strict')
print(t.encoding, len(t.records), len(t.deleted), t.date)
for r in t.records:
    print('|'.join(repr(v) for v in r.values()))
for r in t.deleted:
    print('deleted', r[t.field_names[0]].strip())
)PY";

struct FlavorCase {
    Flavor flavor;
    const char *expected;
};

class InteropTest : public ::testing::TestWithParam<FlavorCase> {};

TEST_P(InteropTest, DbfreadFindsTheSameValues)
{
    TestDir dir;
    os::processClock().setToday(
        std::chrono::year_month_day{std::chrono::year(2026), std::chrono::month(5), std::chrono::day(17)});
    Flavor flavor = GetParam().flavor;
    FieldList fields = {{"NAZWA", FieldType::Character, 12, 0},
                        {"KWOTA", FieldType::Numeric, 10, 2},
                        {"DATA", FieldType::Date, 8, 0},
                        {"JEST", FieldType::Logical, 1, 0},
                        {"OPIS", FieldType::Memo, 0, 0}};
    if (flavor == Flavor::Fox) {
        fields.push_back({"LP", FieldType::Integer, 4, 0});
        fields.push_back({"CENA", FieldType::Currency, 8, 4});
        fields.push_back({"ILE", FieldType::Binary, 8, 0});
        fields.push_back({"KIEDY", FieldType::DateTime, 8, 0});
    }
    {
        auto t = Table::create(dir / "Kontrahent", fields, flavor);
        ASSERT_TRUE(t) << t.status().toString();
        Table &table = **t;
        ASSERT_TRUE(table.append());
        ASSERT_TRUE(table.setText(0, "Gęś Łódź"));
        ASSERT_TRUE(table.setNumber(1, *Decimal::parse("-1234.5")));
        ASSERT_TRUE(table.setDate(2, Date::fromYmd(2025, 12, 31)));
        ASSERT_TRUE(table.setLogical(3, true));
        ASSERT_TRUE(table.setMemo(4, "Żółw\r\nlinia 2"));
        if (flavor == Flavor::Fox) {
            ASSERT_TRUE(table.setNumber(5, Decimal(77)));
            ASSERT_TRUE(table.setNumber(6, *Decimal::parse("1.2345")));
            ASSERT_TRUE(table.setNumber(7, *Decimal::parse("0.5")));
            ASSERT_TRUE(table.setDate(8, Date::fromYmd(2020, 1, 2)));
        }
        ASSERT_TRUE(table.append()); // a blank record
        ASSERT_TRUE(table.append());
        ASSERT_TRUE(table.setText(0, "usunięty"));
        ASSERT_TRUE(table.setDeleted(true));
        ASSERT_TRUE(table.close());
    }
    std::string script = dir / "read.py";
    test::writeBytes(script, kReader);
    std::string out = run("/usr/bin/python3 " + script + " " + (dir / "Kontrahent.dbf") + " 2>&1");
    os::processClock().reset();
    EXPECT_EQ(out, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Flavors, InteropTest,
    ::testing::Values(
        FlavorCase{Flavor::DBase,
                   "cp852 2 1 "
                   "2026-05-17\n'Gęś Łódź'|-1234.5|datetime.date(2025, 12, 31)|True|'Żółw\\r\\nlinia 2'\n"
                   "''|None|None|None|None\ndeleted usunięty\n"},
        FlavorCase{
            Flavor::Fox,
            "cp852 2 1 2026-05-17\n'Gęś Łódź'|-1234.5|datetime.date(2025, 12, 31)|True|'Żółw\\r\\nlinia "
            "2'|77|Decimal('1.2345')|0.5|datetime.datetime(2020, 1, 2, 0, 0)\n"
            "''|None|None|None|None|0|Decimal('0')|0.0|None\ndeleted usunięty\n"}));

} // namespace
} // namespace zv
