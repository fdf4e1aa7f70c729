// The check of a table's records for what no writer leaves in them: each
// such record is named with its fault, and nothing changes on disk.
#include "platform/db/Table.h"

#include "TestDir.h"
#include "TwoMemoRecords.h"

#include <gtest/gtest.h>

#include <functional>

namespace zv {
namespace {

using test::TestDir;

// A table of two records (NAZWA C6, DATA D8, OPIS M10): its header is
// 32 + 3 * 32 + 1 = 129 bytes and each record 1 + 6 + 8 + 10 = 25; a
// record's memo slot lies 15 bytes into it.
constexpr size_t kFirstRecord = 129, kRecord = 25, kMemoSlot = 15;

struct Fault {
    const char *what;
    Flavor flavor;
    std::function<void(std::string &dbf, std::string &memo)> apply;
    // The lines told, with "<memo size>" standing for the memo file's size.
    std::vector<std::string> told;
};

const Fault kFaults[] = {
    {"a whole table", Flavor::DBase, [](std::string &, std::string &) {}, {}},
    {"junk deleted flag",
     Flavor::DBase,
     [](std::string &d, std::string &) { d[kFirstRecord + kRecord] = 'X'; },
     {"T.dbf, rekord 2: nieznany znacznik usunięcia 0x58 (rekord jest pokazywany jako istniejący)"}},
    {"memo slot without a number",
     Flavor::DBase,
     [](std::string &d, std::string &) { d.replace(kFirstRecord + kMemoSlot, 10, "       abc"); },
     {"T.dbf, rekord 1: pole OPIS nie zawiera numeru bloku z tekstem"}},
    {"memo block outside the memo file",
     Flavor::DBase,
     [](std::string &d, std::string &) { d.replace(kFirstRecord + kMemoSlot, 10, "      9999"); },
     {"T.dbf, rekord 1: pole OPIS wskazuje blok 9999, który leży poza plikiem memo (<memo size> bajtów)"}},
    // Cut two bytes into the last memo (block 2 of 512 bytes): its next
    // free block still lies inside the file.
    {"memo file cut in its last memo",
     Flavor::DBase,
     [](std::string &, std::string &m) { m.resize(1026); },
     {"T.dbf, rekord 2: pole OPIS: T.dbt: plik jest uszkodzony: blok 2 nie ma znacznika końca: plik memo "
      "jest ucięty"}},
    // FOX: a header of 512 bytes, blocks of 64; the last memo ("dwa") in
    // block 9 holds an 8-byte block header and 3 bytes of text, cut after 1.
    {"FOX memo file cut in its last memo",
     Flavor::Fox,
     [](std::string &, std::string &m) { m.resize(9 * 64 + 8 + 1); },
     {"T.dbf, rekord 2: pole OPIS: T.fpt: plik jest uszkodzony: blok 9 podaje długość tekstu 3, która sięga "
      "za koniec pliku"}},
};

class DamagedRecordsTest : public ::testing::TestWithParam<Fault> {};

TEST_P(DamagedRecordsTest, AreNamedAndLeftAlone)
{
    const Fault &fault = GetParam();
    TestDir dir;
    const std::string memoExt = test::memoExtensionOf(fault.flavor);
    ASSERT_NO_FATAL_FAILURE(test::makeTwoMemoRecords(dir / "T", fault.flavor));
    std::string dbf = test::readBytes(dir / "T.dbf");
    std::string memo = test::readBytes(dir / ("T" + memoExt));
    fault.apply(dbf, memo);
    test::writeBytes(dir / "T.dbf", dbf);
    test::writeBytes(dir / ("T" + memoExt), memo);

    auto t = Table::open(dir / "T", OpenOptions{.readOnly = true});
    ASSERT_TRUE(t) << t.status().toString();
    Result<std::vector<std::string>> found = (*t)->damagedRecords();
    ASSERT_TRUE(found) << found.status().toString();
    std::vector<std::string> told = fault.told;
    for (std::string &line : told) {
        if (const size_t at = line.find("<memo size>"); at != std::string::npos)
            line.replace(at, 11, std::to_string(memo.size()));
    }
    EXPECT_EQ(*found, told);
    ASSERT_TRUE((*t)->close());
    EXPECT_EQ(test::readBytes(dir / "T.dbf"), dbf);
    EXPECT_EQ(test::readBytes(dir / ("T" + memoExt)), memo);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedRecordsTest, ::testing::ValuesIn(kFaults),
                         [](const auto &info) { return test::caseName(info.param.what); });

// Past the most it tells, the rest are counted in one line.
TEST(DamagedRecords, AreToldUpToTheMostAndThenCounted)
{
    TestDir dir;
    {
        auto t = Table::create(dir / "T", {{"NAZWA", FieldType::Character, 6, 0}}, Flavor::DBase);
        ASSERT_TRUE(t);
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE((*t)->append());
        ASSERT_TRUE((*t)->close());
    }
    std::string dbf = test::readBytes(dir / "T.dbf");
    // Header 32 + 32 + 1 = 65 bytes, records 1 + 6 = 7.
    for (size_t r = 0; r < 5; ++r)
        dbf[65 + r * 7] = '?';
    test::writeBytes(dir / "T.dbf", dbf);
    auto t = Table::open(dir / "T", OpenOptions{.readOnly = true});
    ASSERT_TRUE(t) << t.status().toString();
    Result<std::vector<std::string>> found = (*t)->damagedRecords(2);
    ASSERT_TRUE(found);
    EXPECT_EQ(
        *found,
        (std::vector<std::string>{
            "T.dbf, rekord 1: nieznany znacznik usunięcia 0x3F (rekord jest pokazywany jako istniejący)",
            "T.dbf, rekord 2: nieznany znacznik usunięcia 0x3F (rekord jest pokazywany jako istniejący)",
            "T.dbf: i 3 innych takich rekordów"}));
}

} // namespace
} // namespace zv
