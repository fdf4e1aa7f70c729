// Files we write must open in common DBF tools: python3-dbfread reads them
// back and must find the same values.
#include "platform/db/Table.h"

#include "DbfBuilder.h"
#include "Dbfread.h"
#include "TestDir.h"
#include "platform/os/Clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace zv {
namespace {

using test::TestDir;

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
        // The name is given without an extension, and the reader script later opens
        // Kontrahent.dbf, so create adds the .dbf file itself.
        auto t = Table::create(dir / "Kontrahent", fields, flavor);
        ASSERT_TRUE(t) << t.status().toString();
        // Fields are set by position in the list: 0 to 4 in every flavor, and 5 to 8 only for Fox,
        // which appends LP, CENA, ILE and KIEDY in that order.
        Table &table = **t;
        ASSERT_TRUE(table.append());
        // The Polish letters must come back as the same text in dbfread, so the write has to
        // encode them in the table's code page; the expected output names that page as cp852.
        ASSERT_TRUE(table.setText(0, "Gęś Łódź"));
        // "-1234.5" goes into a 10.2 column, and dbfread shows it as -1234.5 without the trailing
        // zero.
        ASSERT_TRUE(table.setNumber(1, *Decimal::parse("-1234.5")));
        ASSERT_TRUE(table.setDate(2, Date::fromYmd(2025, 12, 31)));
        ASSERT_TRUE(table.setLogical(3, true));
        // The CR LF inside the memo must survive as it is; the expected repr shows it as \r\n and
        // not as a single newline.
        ASSERT_TRUE(table.setMemo(4, "Żółw\r\nlinia 2"));
        if (flavor == Flavor::Fox) {
            // Five, six and seven are the Integer, Currency and Binary fields. The expected output
            // shows the Binary value 0.5 read back as a float and the Currency value as a Decimal.
            ASSERT_TRUE(table.setNumber(5, Decimal(77)));
            ASSERT_TRUE(table.setNumber(6, *Decimal::parse("1.2345")));
            ASSERT_TRUE(table.setNumber(7, *Decimal::parse("0.5")));
            // A plain date written into the DateTime field KIEDY reads back as midnight of that
            // day.
            ASSERT_TRUE(table.setDate(8, Date::fromYmd(2020, 1, 2)));
        }
        // In the expected output this untouched record reads as '' and None for the dBASE fields.
        // In Fox, LP, CENA and ILE read as 0, Decimal('0') and 0.0 instead, so blank values differ
        // by type.
        ASSERT_TRUE(table.append()); // a blank record
        ASSERT_TRUE(table.append());
        ASSERT_TRUE(table.setText(0, "usunięty"));
        // This marks the third, current record, so dbfread counts two live records and one deleted
        // one, and prints the deleted record's first field.
        ASSERT_TRUE(table.setDeleted(true));
        ASSERT_TRUE(table.close());
    }
    // Writing the script into the test folder keeps the check self-contained; the interpreter path
    // is fixed, so a machine without python3 at that path fails the test.
    std::string script = dir / "read.py";
    test::writeBytes(script, kReader);
    // The 2>&1 folds any Python traceback, such as a strict decode error, into the output, so a
    // failure shows up in the mismatch message.
    std::string out = test::run("/usr/bin/python3 " + script + " " + (dir / "Kontrahent.dbf") + " 2>&1");
    // The clock is restored before the comparison so that a mismatch does not leave the fixed date
    // in place for later tests. The date 2026-05-17 in the header line comes from the setToday
    // call above.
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

namespace zv {
namespace {

using test::DbfBuilder;
using test::rightAligned;
using test::TestDir;

// Turns UTF-8 source text into the bytes another program would have stored for that code page, so
// the fixture files hold real single-byte text.
std::string cp(const char *utf8, CodePage page)
{
    return encode(utf8, page).bytes;
}

// A table another program wrote, edited by us, then read by python3-dbfread.
struct EditCase {
    const char *what;
    std::string dbf;
    // When memo is empty, the test writes no memo file at all (see the check before writeBytes in
    // the test body).
    std::string memo; // empty: none
    std::string memoExt;
    // Runs against the opened table, and may use ASSERT and EXPECT inside it.
    std::function<void(Table &)> edit;
    std::string expected; // dbfreadRows()
};

// Takes the record's lock before setting fields and releases it afterwards; the release is what
// writes the record.
void editRecord(Table &t, uint32_t recno, const std::function<void(Table &)> &set)
{
    ASSERT_TRUE(t.goTo(recno));
    ASSERT_TRUE(t.lockRecord(recno));
    set(t);
    ASSERT_TRUE(t.unlockRecord(recno));
}

// append makes the new record current, and the unlock without a number releases it after set has
// filled it in.
void appendRecord(Table &t, const std::function<void(Table &)> &set)
{
    ASSERT_TRUE(t.append());
    set(t);
    ASSERT_TRUE(t.unlockRecord());
}

std::vector<EditCase> editCases()
{
    // Much longer than any memo the builders wrote, so each rewritten memo cannot stay the size of
    // its old text.
    const std::string longText(300, 'L');
    return {
        {"FoxPro 2.x with memo pointers in ASCII",
         DbfBuilder(0xF5)
             .driver(0x64)
             .field({"NAZWA", 'C', 8})
             .field({"UWAGI", 'M', 10})
             .record({cp("Gęś", CodePage::Cp852), rightAligned("8", 10)})
             .record({"dwa", rightAligned("9", 10)})
             .build(),
         test::FptBuilder().memo(8, cp("Źdźbło", CodePage::Cp852)).memo(9, "drugi").build(), ".fpt",
         [longText](Table &t) {
             // Record 1's memo pointer is block 8; record 2's memo "drugi" at block 9 must read
             // back unchanged, as the expected rows show.
             editRecord(t, 1, [&](Table &r) { ASSERT_TRUE(r.setMemo(1, "Łąka " + longText)); });
             appendRecord(t, [](Table &r) {
                 ASSERT_TRUE(r.setText(0, "nowy"));
                 ASSERT_TRUE(r.setMemo(1, "nowa notatka"));
             });
         },
         "Gęś|Łąka " + longText + "\ndwa|drugi\nnowy|nowa notatka\n"},
        {"code page 1250",
         DbfBuilder(0x03)
             .driver(0xC8)
             .field({"NAZWA", 'C', 18})
             .field({"KWOTA", 'N', 10, 2})
             .record({cp("Zażółć", CodePage::Cp1250), rightAligned("1.50", 10)})
             .build(),
         "", "",
         [](Table &t) {
             editRecord(t, 1, [](Table &r) {
                 ASSERT_TRUE(r.setText(0, "Źdźbło żółte"));
                 ASSERT_TRUE(r.setNumber(1, *Decimal::parse("12.34")));
             });
             // The appended record gets no amount, so its KWOTA reads back empty ("Ąę|").
             appendRecord(t, [](Table &r) { ASSERT_TRUE(r.setText(0, "Ąę")); });
             // Text the table's page cannot hold is refused, not mangled.
             ASSERT_TRUE(t.lockRecord(2));
             // Cyrillic has no Cp1250 bytes, and the expected rows show record 2 still holding
             // "Ąę" after the refused write.
             EXPECT_EQ(t.setText(0, "Привет").kind(), Status::Kind::InvalidArgument);
             ASSERT_TRUE(t.unlockRecord(2));
         },
         "Źdźbło żółte|12.34\nĄę|\n"},
        {"dBASE III memo of another writer",
         DbfBuilder(0x83)
             .driver(0x64)
             .field({"K", 'C', 2})
             .field({"OPIS", 'M', 10})
             .record({"a", rightAligned("1", 10)})
             .record({"b", rightAligned("2", 10)})
             .build(),
         test::Dbt3Builder().at(1, "pierwszy\x1A\x1A").at(2, "drugi\x1A\x1A").build(3), ".dbt",
         [longText](Table &t) {
             // Record 1's new memo is 600 bytes, far past "pierwszy", and record 2 gets a shorter
             // text. Both must read back whole after another writer's terminators.
             editRecord(t, 1, [&](Table &r) { ASSERT_TRUE(r.setMemo(1, longText + longText)); });
             editRecord(t, 2, [](Table &r) { ASSERT_TRUE(r.setMemo(1, "krótszy")); });
         },
         "a|" + longText + longText + "\nb|krótszy\n"},
    };
}

class EditInteropTest : public ::testing::TestWithParam<size_t> {};

TEST_P(EditInteropTest, OurEditsOfOtherProgramsTablesReadBackInDbfread)
{
    // editCases() builds a fresh vector on each call, so the case is copied out by value.
    const EditCase c = editCases()[GetParam()];
    TestDir dir;
    test::writeBytes(dir / "T.dbf", c.dbf);
    if (!c.memo.empty())
        test::writeBytes(dir / ("T" + c.memoExt), c.memo);
    {
        auto t = Table::open(dir / "T.dbf");
        ASSERT_TRUE(t) << t.status().toString();
        // A table opened read-only would refuse every edit, and the printed reason tells why it
        // was opened that way.
        ASSERT_FALSE((*t)->isReadOnly()) << (*t)->readOnlyReason();
        c.edit(**t);
        ASSERT_TRUE((*t)->close());
    }
    EXPECT_EQ(test::dbfreadRows(dir, dir / "T.dbf"), c.expected) << c.what;
}

// The range bound must match the number of entries editCases() returns.
INSTANTIATE_TEST_SUITE_P(Tables, EditInteropTest, ::testing::Range<size_t>(0, 3));

// dBASE IV memos are written in their own format, each new text into new
// blocks at the end (the old ones stay as they were until a pack), and the
// memos of the other records are never touched.
TEST(DBase4Memo, EditsKeepTheFormatAndTheOtherMemos)
{
    TestDir dir;
    // Records 1 to 3 point to memo blocks 1 to 3, in order.
    test::writeBytes(dir / "T.dbf", DbfBuilder(0x8B)
                                        .field({"OPIS", 'M', 10})
                                        .record({rightAligned("1", 10)})
                                        .record({rightAligned("2", 10)})
                                        .record({rightAligned("3", 10)})
                                        .build());
    test::writeBytes(dir / "T.dbt",
                     test::Dbt4Builder().memo(1, "jeden").memo(2, "dwa").memo(3, "trzy").build("T"));
    // 1000 bytes plus the 8-byte block header make 1008 bytes, which needs two 512-byte blocks.
    const std::string longer(1000, 'X');
    {
        auto t = Table::open(dir / "T");
        ASSERT_TRUE(t) << t.status().toString();
        editRecord(**t, 1, [&](Table &r) { ASSERT_TRUE(r.setMemo(0, longer)); });
        editRecord(**t, 2, [](Table &r) { ASSERT_TRUE(r.setMemo(0, "DWA!")); });
        ASSERT_TRUE((*t)->close());
    }
    auto t = Table::open(dir / "T");
    ASSERT_TRUE(t);
    std::vector<std::string> memos;
    for (uint32_t r = 1; r <= 3; ++r) {
        ASSERT_TRUE((*t)->goTo(r));
        memos.push_back(*(*t)->getMemo(0));
    }
    EXPECT_EQ(memos, (std::vector<std::string>{longer, "DWA!", "trzy"}));
    ASSERT_TRUE((*t)->goTo(1));
    // The builder's memos fill blocks 1 to 3, so the next free block is 4, and the memo field
    // holds that block number right-aligned in ten characters.
    EXPECT_EQ((*t)->raw(0), "         4") << "the longer text went to the end";
    ASSERT_TRUE((*t)->goTo(2));
    // The 1008-byte text took blocks 4 and 5, so "DWA!" starts at block 6, even though it would
    // fit in its old block 2.
    EXPECT_EQ((*t)->raw(0), "         6") << "the shorter one too";
    const std::string dbt = test::readBytes(dir / "T.dbt");
    // The file needs six whole blocks plus the 12 bytes of the "DWA!" entry, which is 8 bytes of
    // header plus 4 of text.
    ASSERT_GE(dbt.size(), 6 * 512u + 12);
    EXPECT_EQ(dbt.substr(4 * 512, 4), std::string("\xFF\xFF\x08\x00", 4));
    EXPECT_EQ(dbt.substr(4 * 512 + 4, 4), test::le32(1008)) << "the length counts the block header";
    EXPECT_EQ(dbt.substr(6 * 512, 12), std::string("\xFF\xFF\x08\x00", 4) + test::le32(12) + "DWA!");
    EXPECT_EQ(dbt.substr(2 * 512, 11), std::string("\xFF\xFF\x08\x00", 4) + test::le32(11) + "dwa")
        << "the old text stays where it was";
    // Block 6 plus the one block "DWA!" uses gives 7 as the next free block in the file header.
    EXPECT_EQ(dbt.substr(0, 4), test::le32(7)) << "next free block";
}

// A block of a dBASE IV memo file without the dBASE IV mark reads to its
// end mark or to the end of the file: a text written after it must not
// become part of it.
TEST(DBase4Memo, UnmarkedLastMemoKeepsItsTextWhenAnotherIsWritten)
{
    TestDir dir;
    test::writeBytes(dir / "T.dbf", DbfBuilder(0x8B)
                                        .field({"OPIS", 'M', 10})
                                        .record({rightAligned("1", 10)})
                                        .record({rightAligned("2", 10)})
                                        .build());
    std::string dbt = test::Dbt4Builder().memo(1, "jeden").build("T");
    // Pads the file to two blocks, so the unmarked text starts at block 2, which is where record 2
    // points.
    dbt.resize(2 * 512, '\0');
    test::writeBytes(dir / "T.dbt", dbt + "bez znacznika");
    auto t = Table::open(dir / "T");
    ASSERT_TRUE(t) << t.status().toString();
    ASSERT_TRUE((*t)->goTo(2));
    ASSERT_EQ(*(*t)->getMemo(0), "bez znacznika");
    // The new memo goes to the end of the file, which lies right after the unmarked text, so
    // record 2 must still end where its text ended.
    editRecord(**t, 1, [](Table &r) { ASSERT_TRUE(r.setMemo(0, "nowy")); });
    ASSERT_TRUE((*t)->goTo(2));
    EXPECT_EQ(*(*t)->getMemo(0), "bez znacznika");
    ASSERT_TRUE((*t)->goTo(1));
    EXPECT_EQ(*(*t)->getMemo(0), "nowy");
}

} // namespace
} // namespace zv
