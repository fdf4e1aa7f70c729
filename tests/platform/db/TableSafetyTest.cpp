// What a crash, a failed write or a second handle may leave behind never
// costs a counted record: records appended but not counted are read around
// and counted on repair, a record cut in half is removed, new tables appear
// whole or not at all, and a handle that missed the latest appends never
// sets the count back.
#include "platform/db/Table.h"
#include "platform/db/TablePool.h"
#include "platform/db/catalog/Dictionary.h"

#include "DbfBuilder.h"
#include "TestDir.h"
#include "platform/os/FaultInjection.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/CodePage.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zv {
namespace {

using test::DbfBuilder;
using test::TestDir;

std::vector<std::string> keys(const std::string &path)
{
    OpenOptions readOnly;
    readOnly.readOnly = true;
    auto t = Table::open(path, readOnly);
    if (!t)
        return {"ERROR " + t.status().message()};
    std::vector<std::string> out;
    (*t)->setShowDeleted(true);
    for (Status s = (*t)->goTop(); s && !(*t)->eof(); s = (*t)->skip()) {
        std::string k = (*t)->getText(0);
        out.push_back(k.substr(0, k.find_last_not_of(' ') + 1));
    }
    return out;
}

std::vector<std::string> filesIn(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct TailCase {
    const char *what;
    uint8_t version;
    std::string tail;                // bytes after the two counted records
    std::vector<std::string> before; // what reads before the repair
    std::vector<std::string> after;  // and after it
    uint32_t counted;                // records the repair counts
    uint64_t cut;                    // bytes it removes
    std::string fileTail;            // what follows the counted records after the repair
    uint32_t blankCut = 0;           // uncounted blank records it cuts
    uint64_t strayCut = 0;           // bytes that are no records it cuts
    uint64_t strayLeft = 0;          // and leaves
    std::string cutBytes = "";       // what it says it cut
};

class TailRepairTest : public ::testing::TestWithParam<TailCase> {};

TEST_P(TailRepairTest, CountsWholeRecordsCutsHalfOnesKeepsTheRest)
{
    const TailCase &c = GetParam();
    TestDir dir;
    DbfBuilder b(c.version);
    b.field({"K", 'C', 4}).record({"raz"}).record({"dwa"}).tail(c.tail);
    if (c.version == 0x30)
        b.afterDescriptors(263);
    const std::string original = b.build();
    const std::string path = dir / "T.dbf";
    test::writeBytes(path, original);
    EXPECT_EQ(keys(path), c.before);

    auto t = Table::open(path);
    ASSERT_TRUE(t) << t.status().toString();
    ASSERT_TRUE((*t)->lockFile());
    auto repaired = (*t)->repairTail();
    ASSERT_TRUE(repaired) << repaired.status().toString();
    EXPECT_EQ(repaired->recordsCounted, c.counted);
    EXPECT_EQ(repaired->bytesCut, c.cut);
    EXPECT_EQ(repaired->blankRecordsCut, c.blankCut);
    EXPECT_EQ(repaired->recordsLeft, 0u);
    EXPECT_EQ(repaired->strayBytesCut, c.strayCut);
    EXPECT_EQ(repaired->strayBytesLeft, c.strayLeft);
    EXPECT_EQ(repaired->cutBytes, c.cutBytes);
    // What is left is still told.
    EXPECT_EQ((*t)->warnings().empty(), c.strayLeft == 0);
    ASSERT_TRUE((*t)->close());
    EXPECT_EQ(keys(path), c.after);
    const std::string now = test::readBytes(path);
    const size_t counted = original.size() - c.tail.size();
    EXPECT_EQ(now[0], original[0]) << "version";
    EXPECT_EQ(now.substr(8, counted - 8), original.substr(8, counted - 8))
        << "the counted records stay as they were";
    const size_t recordLength = 5;
    EXPECT_EQ(now.substr(counted + c.counted * recordLength), c.fileTail);
}

INSTANTIATE_TEST_SUITE_P(
    Tails, TailRepairTest,
    ::testing::Values(
        TailCase{"nothing after the end mark", 0x03, "\x1A", {"raz", "dwa"}, {"raz", "dwa"}, 0, 0, "\x1A"},
        TailCase{"an append cut short before its count",
                 0x03,
                 std::string(" trz ") + "\x1A",
                 {"raz", "dwa"},
                 {"raz", "dwa", "trz"},
                 1,
                 0,
                 "\x1A"},
        TailCase{"FOX: two uncounted records, one deleted",
                 0x30,
                 " trz *czt \x1A",
                 {"raz", "dwa"},
                 {"raz", "dwa", "trz", "czt"},
                 2,
                 0,
                 "\x1A"},
        TailCase{"a record cut in half",
                 0x03,
                 " tr",
                 {"raz", "dwa"},
                 {"raz", "dwa"},
                 0,
                 3,
                 "\x1A",
                 0,
                 0,
                 0,
                 " tr"},
        TailCase{"a whole record, then half of one",
                 0x03,
                 " trz  c",
                 {"raz", "dwa"},
                 {"raz", "dwa", "trz"},
                 1,
                 2,
                 "\x1A",
                 0,
                 0,
                 0,
                 " c"},
        // Bytes that are no records may be another program's data: only a
        // few bytes holding no text are cut, and said.
        TailCase{"stale bytes after the end mark stay",
                 0x03,
                 "\x1A old bytes",
                 {"raz", "dwa"},
                 {"raz", "dwa"},
                 0,
                 0,
                 "\x1A old bytes",
                 0,
                 0,
                 11},
        TailCase{"zero fill, then a record out of step, stays",
                 0x03,
                 std::string(100, '\0') + " trz ",
                 {"raz", "dwa"},
                 {"raz", "dwa"},
                 0,
                 0,
                 std::string(100, '\0') + " trz ",
                 0,
                 0,
                 105},
        TailCase{"a short tail holding text stays",
                 0x03,
                 "\x1A"
                 "ab",
                 {"raz", "dwa"},
                 {"raz", "dwa"},
                 0,
                 0,
                 "\x1A"
                 "ab",
                 0,
                 0,
                 3},
        TailCase{"a line feed after the records is cut",
                 0x03,
                 "\n",
                 {"raz", "dwa"},
                 {"raz", "dwa"},
                 0,
                 0,
                 "\x1A",
                 0,
                 1,
                 0,
                 "<0A>"},
        TailCase{"control bytes after the end mark are cut",
                 0x03,
                 std::string("\x1A\x01\0", 3),
                 {"raz", "dwa"},
                 {"raz", "dwa"},
                 0,
                 0,
                 "\x1A",
                 0,
                 3,
                 0,
                 "<1A><01><00>"},
        TailCase{"the end mark and zero fill stay as they are",
                 0x03,
                 std::string("\x1A\0\0\0\0\0\0\0", 8),
                 {"raz", "dwa"},
                 {"raz", "dwa"},
                 0,
                 0,
                 std::string("\x1A\0\0\0\0\0\0\0", 8)},
        // An append writes a blank record, then its values: a blank record
        // at the end was never written by anyone.
        TailCase{"an uncounted blank record is cut",
                 0x03,
                 "     \x1A",
                 {"raz", "dwa"},
                 {"raz", "dwa"},
                 0,
                 0,
                 "\x1A",
                 1},
        TailCase{"a record, then a blank one: the record counted, the blank one cut",
                 0x03,
                 " trz      \x1A",
                 {"raz", "dwa"},
                 {"raz", "dwa", "trz"},
                 1,
                 0,
                 "\x1A",
                 1},
        TailCase{"a blank record followed by a record is counted with it",
                 0x03,
                 "      trz \x1A",
                 {"raz", "dwa"},
                 {"raz", "dwa", "", "trz"},
                 2,
                 0,
                 "\x1A"},
        TailCase{"FOX: a deleted blank record and half of one are cut",
                 0x30,
                 std::string("*\0\0\0\0 t", 7),
                 {"raz", "dwa"},
                 {"raz", "dwa"},
                 0,
                 2,
                 "\x1A",
                 1,
                 0,
                 0,
                 " t"},
        TailCase{"an uncounted blank record before bytes that are no records stays",
                 0x03,
                 "     \x1A text",
                 {"raz", "dwa"},
                 {"raz", "dwa"},
                 0,
                 0,
                 "     \x1A text",
                 0,
                 0,
                 6}),
    [](const auto &info) { return test::caseName(info.param.what); });

// A table that does not open for a fault a repair can settle.
struct MendCase {
    const char *what;
    std::string table;              // the table file's bytes (no memo file beside)
    bool mended;                    // false: the open's error, nothing written
    uint32_t countWas = 0;          // the count the header had
    uint32_t countNow = 0;          // the whole records now counted
    std::string memoMade;           // the memo file made anew
    uint32_t memosEmptied = 0;      // records whose memo fields were emptied
    uint64_t cut = 0;               // bytes of a half record removed
    std::vector<std::string> after; // the records, read by a plain open
    std::string fileTail = "\x1A";  // what follows the counted records
};

class MendTest : public ::testing::TestWithParam<MendCase> {};

TEST_P(MendTest, KeepsEveryWholeRecordAndOpensAgain)
{
    const MendCase &c = GetParam();
    TestDir dir;
    const std::string path = dir / "T.dbf";
    test::writeBytes(path, c.table);
    ASSERT_EQ(Table::open(path).status().kind(), Status::Kind::Corruption)
        << "the fault keeps it from opening";

    auto done = Table::mend(path);
    if (!c.mended) {
        EXPECT_EQ(done.status().kind(), Status::Kind::Corruption) << done.status().toString();
        EXPECT_EQ(test::readBytes(path), c.table) << "nothing written";
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"T.dbf"});
        return;
    }
    ASSERT_TRUE(done) << done.status().toString();
    EXPECT_EQ(done->countWas, c.countWas);
    EXPECT_EQ(done->countNow, c.countNow);
    EXPECT_EQ(done->memoMade, c.memoMade);
    EXPECT_EQ(done->memosEmptied, c.memosEmptied);
    EXPECT_EQ(done->tail.bytesCut, c.cut);
    EXPECT_EQ(done->tail.recordsCounted, 0u);
    EXPECT_EQ(keys(path), c.after);

    const std::string now = test::readBytes(path);
    const uint16_t headerLength = uint16_t(uint8_t(now[8]) | uint8_t(now[9]) << 8);
    const uint16_t recordLength = uint16_t(uint8_t(now[10]) | uint8_t(now[11]) << 8);
    EXPECT_EQ(now.substr(headerLength + size_t(c.countNow) * recordLength), c.fileTail);
    const size_t records = size_t(c.countNow) * recordLength;
    if (c.memoMade.empty()) {
        EXPECT_EQ(now.substr(headerLength, records), c.table.substr(headerLength, records))
            << "the records stay as they were";
        return;
    }
    // Every memo reads empty, and a new text lands in a block of its own.
    auto t = Table::open(path, OpenOptions{.exclusive = true});
    ASSERT_TRUE(t) << t.status().toString();
    for (Status s = (*t)->goTop(); s && !(*t)->eof(); s = (*t)->skip()) {
        auto memo = (*t)->getMemo(1);
        ASSERT_TRUE(memo) << memo.status().toString();
        EXPECT_EQ(*memo, "") << "record " << (*t)->recno();
    }
    ASSERT_TRUE((*t)->goTo(1));
    ASSERT_TRUE((*t)->setText(1, "nowy tekst"));
    ASSERT_TRUE((*t)->goTo(2));
    EXPECT_EQ((*t)->getMemo(1).value(), "");
    ASSERT_TRUE((*t)->goTo(1));
    EXPECT_EQ((*t)->getMemo(1).value(), "nowy tekst");
    ASSERT_TRUE((*t)->close());
}

DbfBuilder twoRecords()
{
    return std::move(DbfBuilder(0x03).field({"K", 'C', 4}).record({"raz"}).record({"dwa"}));
}

DbfBuilder withMemo(uint8_t version, int memoLength)
{
    DbfBuilder b(version);
    b.field({"K", 'C', 4}).field({"N", 'M', memoLength});
    if (version == 0x30)
        b.headerByte(28, 0x02).afterDescriptors(263);
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MendTest,
    ::testing::Values(
        MendCase{"the header counts records the file does not hold",
                 twoRecords().count(5).build(),
                 true,
                 5,
                 2,
                 "",
                 0,
                 0,
                 {"raz", "dwa"}},
        MendCase{"the last counted record cut in half",
                 twoRecords().count(3).tail(" tr").build(),
                 true,
                 3,
                 2,
                 "",
                 0,
                 3,
                 {"raz", "dwa"}},
        MendCase{"slots after the end mark are no records",
                 twoRecords().count(5).tail("\x1Ajunk").build(),
                 true,
                 5,
                 2,
                 "",
                 0,
                 0,
                 {"raz", "dwa"},
                 "\x1Ajunk"},
        MendCase{"a missing memo file",
                 withMemo(0x83, 10)
                     .record({"raz", "         1"})
                     .record({"dwa", ""})
                     .record({"trz", "        12"}, true)
                     .build(),
                 true,
                 3,
                 3,
                 "T.dbt",
                 2,
                 0,
                 {"raz", "dwa", "trz"}},
        MendCase{"FOX: a missing memo file",
                 withMemo(0x30, 4).record({"raz", test::le32(9)}).record({"dwa", test::le32(0)}).build(),
                 true,
                 2,
                 2,
                 "T.fpt",
                 1,
                 0,
                 {"raz", "dwa"}},
        MendCase{"a missing memo file and a count beyond the file",
                 withMemo(0x83, 10).record({"raz", "         1"}).record({"dwa", ""}).count(4).build(),
                 true,
                 4,
                 2,
                 "T.dbt",
                 1,
                 0,
                 {"raz", "dwa"}},
        MendCase{"dBASE IV: a missing memo file is not made",
                 withMemo(0x8B, 10).record({"raz", "         1"}).build(), false},
        MendCase{"junk", "to nie jest tabela, tylko tekst udający ją", false}),
    [](const auto &info) { return test::caseName(info.param.what); });

TEST(TableSafety, RepairNeedsTheTableToItself)
{
    TestDir dir;
    test::writeBytes(dir / "T.dbf",
                     DbfBuilder(0x03).field({"K", 'C', 4}).record({"a"}).record({"b"}).count(1).build());
    auto t = Table::open(dir / "T.dbf");
    ASSERT_TRUE(t);
    EXPECT_EQ((*t)->repairTail().status().kind(), Status::Kind::InvalidArgument);
    EXPECT_EQ(keys(dir / "T.dbf"), std::vector<std::string>{"a"});
}

// Counted records at the end that hold nothing: a crash came between an
// append's count and its values. The repair keeps and tells them.
struct CountedBlankCase {
    const char *what;
    std::string table;
    uint32_t blank; // records told
    uint32_t firstBlank;
};

class CountedBlankTest : public ::testing::TestWithParam<CountedBlankCase> {};

TEST_P(CountedBlankTest, IsToldAndKept)
{
    const CountedBlankCase &c = GetParam();
    TestDir dir;
    const std::string path = dir / "T.dbf";
    test::writeBytes(path, c.table);
    auto t = Table::open(path, OpenOptions{.exclusive = true});
    ASSERT_TRUE(t) << t.status().toString();
    auto repaired = (*t)->repairTail();
    ASSERT_TRUE(repaired) << repaired.status().toString();
    EXPECT_EQ(repaired->blankRecordsCounted, c.blank);
    EXPECT_EQ(repaired->firstBlank, c.firstBlank);
    EXPECT_FALSE(repaired->changed());
    ASSERT_TRUE((*t)->close());
    EXPECT_EQ(test::readBytes(path), c.table) << "nothing written";
}

INSTANTIATE_TEST_SUITE_P(
    Tables, CountedBlankTest,
    ::testing::Values(
        CountedBlankCase{"the last record blank", twoRecords().record({""}).build(), 1, 3},
        CountedBlankCase{
            "two blank records at the end",
            DbfBuilder(0x03).field({"K", 'C', 4}).record({"raz"}).record({""}).record({""}).build(), 2, 2},
        CountedBlankCase{
            "a blank record inside the table is none of a crash's",
            DbfBuilder(0x03).field({"K", 'C', 4}).record({"raz"}).record({""}).record({"dwa"}).build(), 0, 0},
        CountedBlankCase{"a deleted blank record at the end",
                         DbfBuilder(0x03).field({"K", 'C', 4}).record({"raz"}).record({""}, true).build(), 0,
                         0},
        CountedBlankCase{"no records", DbfBuilder(0x03).field({"K", 'C', 4}).build(), 0, 0}),
    [](const auto &info) { return test::caseName(info.param.what); });

// Uncounted records are counted only when every memo they name is in the
// memo file; the first that names one that is not, and those after it,
// stay where they are, uncounted, and the table reads as before.
struct UncountedMemoCase {
    const char *what;
    uint8_t version;
    std::vector<std::string> uncounted; // memo slots of uncounted records "trz", "czt", ...
    uint32_t counted;
    uint32_t left;
};

class UncountedMemoTest : public ::testing::TestWithParam<UncountedMemoCase> {};

TEST_P(UncountedMemoTest, CountsOnlyRecordsWhoseMemosAreThere)
{
    const UncountedMemoCase &c = GetParam();
    TestDir dir;
    const std::string path = dir / "T.dbf";
    const bool fox = c.version == 0x30;
    DbfBuilder b = withMemo(c.version, fox ? 4 : 10);
    b.record({"raz", fox ? test::le32(8) : "         1"});
    const char *names[] = {"trz", "czt", "pie"};
    for (size_t i = 0; i < c.uncounted.size(); ++i)
        b.record({names[i], c.uncounted[i]});
    const std::string table = b.count(1).build();
    test::writeBytes(path, table);
    test::writeBytes(dir / (fox ? "T.fpt" : "T.dbt"),
                     fox ? test::FptBuilder().memo(8, "notatka").build()
                         : test::Dbt3Builder().at(1, "notatka\x1A\x1A").build(2));

    auto t = Table::open(path, OpenOptions{.exclusive = true});
    ASSERT_TRUE(t) << t.status().toString();
    auto repaired = (*t)->repairTail();
    ASSERT_TRUE(repaired) << repaired.status().toString();
    EXPECT_EQ(repaired->recordsCounted, c.counted);
    EXPECT_EQ(repaired->recordsLeft, c.left);
    EXPECT_EQ(repaired->whyLeft.empty(), c.left == 0) << repaired->whyLeft;
    ASSERT_TRUE((*t)->close());

    // Every counted record reads, its memo among it.
    auto again = Table::open(path);
    ASSERT_TRUE(again) << again.status().toString();
    EXPECT_EQ((*again)->recordCount(), 1 + c.counted);
    for (Status s = (*again)->goTop(); !(*again)->eof(); s = (*again)->skip()) {
        ASSERT_TRUE(s) << s.toString();
        EXPECT_TRUE((*again)->getMemo(1)) << "record " << (*again)->recno();
    }
    const std::string now = test::readBytes(path);
    EXPECT_EQ(now.substr(8), table.substr(8)) << "the records stay as they were";
}

INSTANTIATE_TEST_SUITE_P(
    Memos, UncountedMemoTest,
    ::testing::Values(
        UncountedMemoCase{"a record naming a stored memo is counted", 0x83, {"         1"}, 1, 0},
        UncountedMemoCase{"a record naming a block past the memo file is left", 0x83, {"    999999"}, 0, 1},
        UncountedMemoCase{"a good record is counted, a bad one after it left",
                          0x83,
                          {"          ", "    999999", "         1"},
                          1,
                          2},
        UncountedMemoCase{"a memo slot holding no number", 0x83, {"   abc    "}, 0, 1},
        UncountedMemoCase{"FOX: a block past the memo file", 0x30, {test::le32(999999)}, 0, 1},
        UncountedMemoCase{"FOX: a block inside the header", 0x30, {test::le32(1)}, 0, 1}),
    [](const auto &info) { return test::caseName(info.param.what); });

// What follows the counted records is never written over while it holds
// something: uncounted records, a record cut short holding a value, bytes
// that are neither records nor the end mark with zero fill (another
// program's data, which the engine cannot tell from a write cut short). An
// append (or a block of them) is refused and says why until the repair has
// dealt with them; records holding nothing may be written over.
enum class AppendWay { Shared, Exclusive, FileLocked, Block };

struct AppendOverCase {
    const char *what;
    AppendWay way;
    std::string tail; // after the one counted record "a" (records of 4 bytes)
    bool appended;
    std::vector<std::string> after; // what reads after a repair and an append
    const char *refusal = "leżą rekordy, których liczby nie zapisano";
    bool appendsAfterRepair = true; // the repair lets appends in again
};

class AppendOverUncountedTest : public ::testing::TestWithParam<AppendOverCase> {};

Status appendOne(Table &t, AppendWay way)
{
    if (way == AppendWay::Block)
        return t.appendRecords(" new");
    if (way == AppendWay::FileLocked)
        if (Status s = t.lockFile(); !s)
            return s;
    if (Status s = t.append(); !s)
        return s;
    if (Status s = t.setText(0, "new"); !s)
        return s;
    return t.flush();
}

TEST_P(AppendOverUncountedTest, NeverWritesOverThem)
{
    const AppendOverCase &c = GetParam();
    TestDir dir;
    const std::string path = dir / "T.dbf";
    const std::string table = DbfBuilder(0x03).field({"K", 'C', 3}).record({"a"}).tail(c.tail).build();
    test::writeBytes(path, table);
    auto t = Table::open(
        path, OpenOptions{.exclusive = c.way == AppendWay::Exclusive || c.way == AppendWay::Block});
    ASSERT_TRUE(t) << t.status().toString();
    Status s = appendOne(**t, c.way);
    EXPECT_EQ(bool(s), c.appended) << s.toString();
    if (!s) {
        EXPECT_EQ(s.kind(), Status::Kind::Corruption) << "nothing failed on the disk: " << s.toString();
        EXPECT_NE(s.message().find(c.refusal), std::string::npos) << s.message();
        EXPECT_NE(s.message().find("Należy wykonać naprawę bazy danych"), std::string::npos) << s.message();
        EXPECT_EQ(test::readBytes(path), table) << "nothing written";
    }
    ASSERT_TRUE((*t)->close());
    t->reset();

    auto repaired = Table::open(path, OpenOptions{.exclusive = true});
    ASSERT_TRUE(repaired);
    ASSERT_TRUE((*repaired)->repairTail());
    if (!c.appended) {
        EXPECT_EQ(bool(appendOne(**repaired, AppendWay::Exclusive)), c.appendsAfterRepair);
    }
    ASSERT_TRUE((*repaired)->close());
    EXPECT_EQ(keys(path), c.after);
    if (!c.appendsAfterRepair) {
        EXPECT_EQ(test::readBytes(path).substr(8), table.substr(8)) << "the bytes stay where they were";
    }
}

const char *const kStray = "leżą bajty, które nie są rekordami ani znacznikiem końca pliku";

INSTANTIATE_TEST_SUITE_P(
    Ways, AppendOverUncountedTest,
    ::testing::Values(
        AppendOverCase{"shared", AppendWay::Shared, " b  \x1A", false, {"a", "b", "new"}},
        AppendOverCase{"exclusive", AppendWay::Exclusive, " b  \x1A", false, {"a", "b", "new"}},
        AppendOverCase{"file locked", AppendWay::FileLocked, " b  \x1A", false, {"a", "b", "new"}},
        AppendOverCase{"a block of records", AppendWay::Block, " b  \x1A", false, {"a", "b", "new"}},
        AppendOverCase{"shared, over a blank record", AppendWay::Shared, "    \x1A", true, {"a", "new"}},
        AppendOverCase{
            "exclusive, over a blank record", AppendWay::Exclusive, "    \x1A", true, {"a", "new"}},
        AppendOverCase{"over a blank record cut short", AppendWay::Shared, "  ", true, {"a", "new"}},
        AppendOverCase{"a record cut short holding a value",
                       AppendWay::Shared,
                       " b",
                       false,
                       {"a", "new"},
                       "leżą bajty niepełnego rekordu (bajtów: 2)"},
        AppendOverCase{"after the end mark and zero fill",
                       AppendWay::Shared,
                       "\x1A" + std::string(100, '\0'),
                       true,
                       {"a", "new"}},
        AppendOverCase{
            "a line feed, cut by the repair", AppendWay::Shared, "\n", false, {"a", "new"}, kStray},
        AppendOverCase{
            "stale text after the end mark", AppendWay::Shared, "\x1A stal", false, {"a"}, kStray, false},
        // A table of a public library's tests: zero fill, then a record
        // that does not start where records start.
        AppendOverCase{"zero fill, then a record out of step",
                       AppendWay::Shared,
                       std::string(100, '\0') + " xyz\x1A",
                       false,
                       {"a"},
                       kStray,
                       false},
        AppendOverCase{"exclusive, stale text after the end mark",
                       AppendWay::Exclusive,
                       "\x1A stal",
                       false,
                       {"a"},
                       kStray,
                       false},
        AppendOverCase{"a block of records, stale text after the end mark",
                       AppendWay::Block,
                       "\x1A stal",
                       false,
                       {"a"},
                       kStray,
                       false}),
    [](const auto &info) { return test::caseName(info.param.what); });

// Memos holding a picture keep every byte, 0x8D 0x0A among them, in every
// memo layout; texts still lose their soft line breaks.
struct BinaryMemoCase {
    const char *what;
    uint8_t version;
};

class BinaryMemoTest : public ::testing::TestWithParam<BinaryMemoCase> {};

std::string picture()
{
    // The start of a JPEG file, then every byte value but the dBASE III end
    // mark, with soft line breaks among them.
    std::string bytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01", 13);
    for (int round = 0; round < 3; ++round)
        for (int c = 0; c < 256; ++c)
            if (c != 0x1A)
                bytes += c == 0x41 ? std::string("\x8D\x0A") : std::string(1, char(c));
    return bytes + "\x8D\x0A\xFF\xD9";
}

TEST_P(BinaryMemoTest, KeepsEveryByte)
{
    const BinaryMemoCase &c = GetParam();
    TestDir dir;
    const std::string path = dir / "T.dbf";
    const std::string bytes = picture();
    const bool fox = c.version == 0x30;
    DbfBuilder b = withMemo(c.version, fox ? 4 : 10);
    b.record({"raz", fox ? test::le32(8) : "         1"});
    test::writeBytes(path, b.build());
    const std::string memo = fox                 ? test::FptBuilder().memo(8, bytes).build()
                             : c.version == 0x8B ? test::Dbt4Builder().memo(1, bytes).build("T")
                                                 : test::Dbt3Builder().at(1, bytes + "\x1A\x1A").build(3);
    test::writeBytes(dir / (fox ? "T.fpt" : "T.dbt"), memo);

    auto t = Table::open(path);
    ASSERT_TRUE(t) << t.status().toString();
    ASSERT_TRUE((*t)->goTop());
    const CodePage page = (*t)->header().codePage;
    auto read = (*t)->getMemo(1);
    ASSERT_TRUE(read) << read.status().toString();
    EXPECT_EQ(encode(*read, page).bytes, bytes) << "read";
    // Written back into a block of its own and read again.
    ASSERT_TRUE((*t)->lockRecord());
    ASSERT_TRUE((*t)->setMemo(1, *read));
    ASSERT_TRUE((*t)->close());
    auto again = Table::open(path);
    ASSERT_TRUE(again);
    ASSERT_TRUE((*again)->goTop());
    auto reread = (*again)->getMemo(1);
    ASSERT_TRUE(reread) << reread.status().toString();
    EXPECT_EQ(encode(*reread, page).bytes, bytes) << "written and read";
}

INSTANTIATE_TEST_SUITE_P(Layouts, BinaryMemoTest,
                         ::testing::Values(BinaryMemoCase{"dBASE III", 0x83},
                                           BinaryMemoCase{"dBASE IV", 0x8B}, BinaryMemoCase{"FOX", 0x30}),
                         [](const auto &info) { return test::caseName(info.param.what); });

TEST(TableSafety, TextMemosLoseTheirSoftLineBreaks)
{
    TestDir dir;
    const std::string path = dir / "T.dbf";
    test::writeBytes(path, withMemo(0x83, 10).record({"raz", "         1"}).build());
    test::writeBytes(dir / "T.dbt", test::Dbt3Builder()
                                        .at(1, "jeden\x8D\x0A"
                                               "dwa\r\n\x1A\x1A")
                                        .build(2));
    auto t = Table::open(path);
    ASSERT_TRUE(t);
    ASSERT_TRUE((*t)->goTop());
    EXPECT_EQ((*t)->getMemo(1).value(), "jeden dwa\r\n");
}

// A handle that has not seen the other handle's appends rewrites a record:
// the count stays where the appends left it.
TEST(TableSafety, StaleHandleNeverSetsTheCountBack)
{
    TestDir dir;
    const std::string path = dir / "T.dbf";
    {
        auto t = Table::create(path, {{"K", FieldType::Character, 4, 0}});
        ASSERT_TRUE(t);
        ASSERT_TRUE((*t)->append());
        ASSERT_TRUE((*t)->setText(0, "one"));
        ASSERT_TRUE((*t)->close());
    }
    auto a = Table::open(path);
    auto b = Table::open(path);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE((*b)->goTo(1));
    for (const char *k : {"two", "thr"}) {
        ASSERT_TRUE((*a)->append());
        ASSERT_TRUE((*a)->setText(0, k));
        ASSERT_TRUE((*a)->unlockRecord());
    }
    ASSERT_TRUE((*b)->lockRecord(1));
    ASSERT_TRUE((*b)->setText(0, "ONE"));
    ASSERT_TRUE((*b)->unlockRecord(1));
    ASSERT_TRUE((*a)->close());
    ASSERT_TRUE((*b)->close());
    EXPECT_EQ(keys(path), (std::vector<std::string>{"ONE", "two", "thr"}));
}

// Creating a table whose writes, syncs or renames fail at every possible
// step: either the whole table is there or nothing is, beside or in place.
TEST(TableSafety, NewTableAppearsWholeOrNotAtAll)
{
    TableDef def;
    def.name = "WZORY";
    def.content = ContentKind::BuiltIn;
    def.fields = {{"NAZWA", FieldType::Character, 10, 0}, {"OPIS", FieldType::Memo, 10, 0}};
    for (int i = 0; i < 40; ++i)
        def.rows.push_back({{"NAZWA", "w" + std::to_string(i)}, {"OPIS", std::string(size_t(i) * 40, 'o')}});
    for (os::FaultPoint point : {os::FaultPoint::Write, os::FaultPoint::Sync, os::FaultPoint::Rename}) {
        bool succeeded = false;
        for (int n = 1; n < 200 && !succeeded; ++n) {
            TestDir dir;
            os::failNthOperation(point, n);
            Status s = createTable(dir / "WZORY", def);
            os::clearFaults();
            std::vector<std::string> files = filesIn(dir.path());
            if (s) {
                succeeded = true;
                EXPECT_EQ(files, (std::vector<std::string>{"WZORY.dbf", "WZORY.dbt"}));
                EXPECT_EQ(keys(dir / "WZORY.dbf").size(), def.rows.size());
            } else {
                // The whole table or nothing under the name (a failed sync of
                // the folder comes after the table is complete), and nothing
                // left beside it but maybe an orphan memo file, which the
                // next creation replaces.
                bool table = std::find(files.begin(), files.end(), "WZORY.dbf") != files.end();
                if (table) {
                    EXPECT_EQ(keys(dir / "WZORY.dbf").size(), def.rows.size()) << "fault #" << n;
                }
                for (const std::string &f : files)
                    EXPECT_TRUE(f == "WZORY.dbt" || f == "WZORY.dbf")
                        << f << " left behind after fault " << int(point) << " #" << n;
            }
        }
        EXPECT_TRUE(succeeded);
    }
}

TEST(TableSafety, CreationLeavesAnExistingTableAloneUnlessReplacing)
{
    TestDir dir;
    const std::string path = dir / "T.dbf";
    const FieldList fields = {{"K", FieldType::Character, 4, 0}};
    auto fill = [](const char *key) {
        return [key](Table &t) -> Status {
            if (Status s = t.append(); !s)
                return s;
            return t.setText(0, key);
        };
    };
    ASSERT_TRUE(Table::build(path, fields, Flavor::DBase, fill("old"), true));
    ASSERT_TRUE(Table::build(path, fields, Flavor::DBase, fill("new"), false));
    EXPECT_EQ(keys(path), std::vector<std::string>{"old"});
    ASSERT_TRUE(Table::build(path, fields, Flavor::DBase, fill("new"), true));
    EXPECT_EQ(keys(path), std::vector<std::string>{"new"});
    // A fill that fails leaves the table as it was and nothing beside it.
    Status failed =
        Table::build(path, fields, Flavor::DBase, [](Table &) { return Status::ioError("disk full"); });
    EXPECT_EQ(failed.kind(), Status::Kind::IOError);
    EXPECT_EQ(keys(path), std::vector<std::string>{"new"});
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"T.dbf"});
}

// A record whose rewrite fails (at the header's date, at the record, at a
// memo text written before it) is left as it was; the failed table writes
// nothing more, not even the changed record as it moves on, until its area
// opens it again.
TEST(TableSafety, AFailedRewriteLeavesTheRecordAsItWasUntilTheTableIsReopened)
{
    struct Case {
        const char *what;
        bool memo;   // the memo text's write fails, else the flush's
        int failing; // that write of the step
    };
    for (const Case &c : {Case{"date", false, 1}, Case{"record", false, 2}, Case{"memo", true, 1}}) {
        SCOPED_TRACE(c.what);
        TestDir dir;
        const std::string path = dir / "T.dbf";
        {
            auto t = Table::create(path, {{"K", FieldType::Character, 4, 0}, {"M", FieldType::Memo, 10, 0}});
            ASSERT_TRUE(t);
            ASSERT_TRUE((*t)->append());
            ASSERT_TRUE((*t)->setText(0, "one"));
            ASSERT_TRUE((*t)->close());
        }
        TablePool pool;
        auto area = pool.open(path);
        ASSERT_TRUE(area);
        Table *t = pool.table(*area);
        ASSERT_TRUE(t->goTo(1));
        ASSERT_TRUE(t->lockRecord());
        ASSERT_TRUE(t->setText(0, "ONE"));
        os::failNthOperation(os::FaultPoint::Write, c.failing);
        EXPECT_FALSE(c.memo ? t->setMemo(1, "text") : t->flush());
        os::clearFaults();
        EXPECT_TRUE(t->writeFailed());
        (void)t->goTop();
        EXPECT_EQ(keys(path), std::vector<std::string>{"one"});

        ASSERT_TRUE(pool.reopen(*area));
        t = pool.table(*area);
        EXPECT_FALSE(t->writeFailed());
        EXPECT_EQ(t->recno(), 1u);
        ASSERT_TRUE(t->lockRecord());
        ASSERT_TRUE(t->setText(0, "ONE"));
        ASSERT_TRUE(t->setMemo(1, "text"));
        ASSERT_TRUE(t->unlockRecord());
        EXPECT_EQ(keys(path), std::vector<std::string>{"ONE"});
        ASSERT_TRUE(pool.closeAll());
    }
}

// What was put into a record and not stored yet is forgotten: a changed
// record reads as the disk holds it, an append the held table buffered is
// gone; nothing of either reaches the disk.
TEST(TableSafety, DiscardedChangesNeverReachTheDisk)
{
    struct Case {
        const char *what;
        bool append;
    };
    for (const Case &c : {Case{"changed record", false}, Case{"buffered append", true}}) {
        SCOPED_TRACE(c.what);
        TestDir dir;
        const std::string path = dir / "T.dbf";
        test::writeBytes(path, DbfBuilder(0x03).field({"K", 'C', 4}).record({"one"}).build());
        auto t = Table::open(path);
        ASSERT_TRUE(t);
        Table &table = **t;
        if (c.append) {
            ASSERT_TRUE(table.lockFile());
            ASSERT_TRUE(table.append());
            EXPECT_EQ(table.recordCount(), 2u);
        } else {
            ASSERT_TRUE(table.goTo(1));
            ASSERT_TRUE(table.lockRecord());
        }
        ASSERT_TRUE(table.setText(0, "new"));
        ASSERT_TRUE(table.discardChanges());
        EXPECT_EQ(table.recordCount(), 1u);
        EXPECT_EQ(table.eof(), c.append);
        if (!c.append) {
            EXPECT_EQ(table.getText(0), "one ");
        }
        ASSERT_TRUE(table.close());
        EXPECT_EQ(keys(path), std::vector<std::string>{"one"});
    }
}

} // namespace
} // namespace zv
