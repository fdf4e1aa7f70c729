// A run of rewrites (Table::beginRewriteRun) reads a held table's records in
// blocks and writes the changed ones a span at a time: what it leaves, and
// what every other reader sees meanwhile, is what record-by-record rewrites
// under record locks give.
#include "platform/db/Table.h"

#include "ChildProcess.h"
#include "TestDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace zv {
namespace {

using test::readBytes;
using test::setNumberInAnotherProcess;
using test::spawn;
using test::TestDir;
using test::waitFor;
using namespace std::chrono_literals;

// 101 bytes a record: a block of the run holds 324 of them, so the table
// spans ten blocks, the last one short.
const FieldList kPriceFields = {{"CENA", FieldType::Numeric, 10, 2}, {"OPIS", FieldType::Character, 90, 0}};
constexpr uint32_t kRecords = 3000;

void makePrices(const std::string &path, uint32_t records = kRecords)
{
    auto t = Table::create(path, kPriceFields);
    ASSERT_TRUE(t);
    for (uint32_t n = 1; n <= records; ++n) {
        ASSERT_TRUE((*t)->append());
        ASSERT_TRUE((*t)->setNumber(0, Decimal(int(n))));
        ASSERT_TRUE((*t)->setText(1, "Pozycja " + std::to_string(n)));
    }
    ASSERT_TRUE((*t)->close());
}

// Every third record, in an order that jumps across the table (1237 and
// 3000 share no factor, so each record comes once).
std::vector<uint32_t> scattered()
{
    std::vector<uint32_t> records;
    for (uint32_t i = 0; i < kRecords; ++i)
        if (const uint32_t n = i * 1237 % kRecords + 1; n % 3 == 0)
            records.push_back(n);
    return records;
}

// The price a rewrite gives record n: n/100, or its own price again for every
// ninth record (a rewrite that changes nothing).
Decimal newPrice(uint32_t n)
{
    return n % 9 == 0 ? Decimal(int(n)) : Decimal::fromUnits(int64_t(n), 2);
}

// Each scattered record taken under its lock, given its new price and let
// go, as the stock restoration does.
void rewrite(Table &t)
{
    for (uint32_t n : scattered()) {
        ASSERT_TRUE(t.goToLocked(n, 0ms));
        ASSERT_TRUE(t.setNumber(0, newPrice(n)));
        ASSERT_TRUE(t.unlockRecord());
    }
}

TEST(RewriteRun, LeavesTheBytesRecordByRecordRewritesLeave)
{
    TestDir dir;
    std::filesystem::create_directories(dir / "zwykle");
    std::filesystem::create_directories(dir / "seria");
    makePrices(dir / "zwykle/CENY.dbf");
    std::filesystem::copy_file(dir / "zwykle/CENY.dbf", dir / "seria/CENY.dbf");
    {
        auto t = Table::open(dir / "zwykle/CENY");
        ASSERT_TRUE(t);
        rewrite(**t);
        ASSERT_TRUE((*t)->close());
    }
    auto t = Table::open(dir / "seria/CENY");
    ASSERT_TRUE(t);
    Table &table = **t;
    ASSERT_TRUE(table.beginRewriteRun());
    EXPECT_TRUE(table.hasFileLock());
    rewrite(table);
    // The run reads its own changes, in natural order and jumping.
    ASSERT_TRUE(table.goTop());
    for (uint32_t n = 1; n <= kRecords; ++n) {
        ASSERT_EQ(table.recno(), n);
        ASSERT_EQ(table.getNumber(0), n % 3 == 0 ? newPrice(n) : Decimal(int(n))) << n;
        ASSERT_TRUE(table.skip());
    }
    ASSERT_TRUE(table.goTo(2997));
    EXPECT_EQ(table.getNumber(0), newPrice(2997));
    ASSERT_TRUE(table.endRewriteRun());
    EXPECT_FALSE(table.hasFileLock());
    EXPECT_FALSE(table.hasUnsyncedWrites());
    ASSERT_TRUE(table.close());
    EXPECT_EQ(readBytes(dir / "seria/CENY.dbf"), readBytes(dir / "zwykle/CENY.dbf"));
}

// Another Table on the file in this process reads each change as soon as it
// is made, whether it reads the record anew or walks to it.
TEST(RewriteRun, AnotherTableOnTheFileReadsEachChangeMeanwhile)
{
    TestDir dir;
    makePrices(dir / "CENY.dbf");
    auto writer = Table::open(dir / "CENY");
    auto reader = Table::open(dir / "CENY");
    ASSERT_TRUE(writer && reader);
    Table &w = **writer, &r = **reader;
    ASSERT_TRUE(w.beginRewriteRun());
    ASSERT_TRUE(r.goTop());
    const uint32_t walkedTo[] = {3, 2400, 600, 601, 2999, 3000};
    for (uint32_t n : walkedTo) {
        ASSERT_TRUE(w.goToLocked(n, 0ms));
        ASSERT_TRUE(w.setNumber(0, Decimal(-int(n))));
        ASSERT_TRUE(w.unlockRecord());
        ASSERT_TRUE(r.goTo(n));
        EXPECT_EQ(r.getNumber(0), Decimal(-int(n))) << n;
    }
    ASSERT_TRUE(r.goTop());
    for (uint32_t n = 1; n <= kRecords; ++n) {
        const bool changed = std::find(std::begin(walkedTo), std::end(walkedTo), n) != std::end(walkedTo);
        ASSERT_EQ(r.getNumber(0), changed ? Decimal(-int(n)) : Decimal(int(n))) << n;
        ASSERT_TRUE(r.skip());
    }
    ASSERT_TRUE(w.endRewriteRun());
    // Once the file went, another process writes and both see it.
    ASSERT_EQ(setNumberInAnotherProcess(dir / "CENY", 600, Decimal(7)), 0);
    for (Table *t : {&w, &r}) {
        ASSERT_TRUE(t->refresh());
        ASSERT_TRUE(t->goTo(600));
        EXPECT_EQ(t->getNumber(0), Decimal(7));
        ASSERT_TRUE(t->goTo(601));
        EXPECT_EQ(t->getNumber(0), Decimal(-601));
    }
}

// Records appended during the run are read and rewritten with the rest (the
// short block they end is read again, longer), and
// a pack, which moves records under the run's blocks, leaves them read from
// the file again.
TEST(RewriteRun, AppendsAndAPackDuringTheRunAreReadFromWhereTheyAre)
{
    TestDir dir;
    makePrices(dir / "CENY.dbf", 400); // two blocks, the second short
    auto opened = Table::open(dir / "CENY");
    ASSERT_TRUE(opened);
    Table &t = **opened;
    ASSERT_TRUE(t.beginRewriteRun());
    ASSERT_TRUE(t.goTo(390));
    ASSERT_TRUE(t.setNumber(0, Decimal(-390)));
    ASSERT_TRUE(t.unlockRecord());
    for (int n = 401; n <= 700; ++n) {
        ASSERT_TRUE(t.append());
        ASSERT_TRUE(t.setNumber(0, Decimal(n)));
    }
    ASSERT_TRUE(t.flush());
    for (uint32_t n : {650u, 399u, 500u, 5u}) {
        ASSERT_TRUE(t.goTo(n));
        ASSERT_TRUE(t.setNumber(0, Decimal(-int(n))));
        ASSERT_TRUE(t.setDeleted(n == 5));
        ASSERT_TRUE(t.unlockRecord());
    }
    ASSERT_TRUE(t.goTo(390));
    EXPECT_EQ(t.getNumber(0), Decimal(-390));
    ASSERT_TRUE(t.pack()); // record 5 goes: 650 is 649 now
    ASSERT_TRUE(t.goTo(649));
    EXPECT_EQ(t.getNumber(0), Decimal(-650));
    ASSERT_TRUE(t.setNumber(0, Decimal(1)));
    ASSERT_TRUE(t.unlockRecord());
    ASSERT_TRUE(t.endRewriteRun());
    ASSERT_TRUE(t.close());
    auto again = Table::open(dir / "CENY");
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)->recordCount(), 699u);
    const std::pair<uint32_t, int> expected[] = {{4, 4},      {5, 6},   {389, -390}, {398, -399},
                                                 {499, -500}, {649, 1}, {699, 700}};
    for (const auto &[recno, price] : expected) {
        ASSERT_TRUE((*again)->goTo(recno));
        EXPECT_EQ((*again)->getNumber(0), Decimal(price)) << recno;
    }
}

// A record another process holds refuses the run: the table is not held,
// and the records the other holds not are locked one by one as before.
TEST(RewriteRun, ARecordHeldElsewhereRefusesTheRun)
{
    TestDir dir;
    makePrices(dir / "CENY.dbf", 10);
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t child = spawn([&]() -> int {
        auto t = Table::open(dir / "CENY");
        if (!t || !(*t)->lockRecord(4))
            return 1;
        char c = 'x';
        if (::write(ready[1], &c, 1) != 1 || ::read(done[0], &c, 1) != 1)
            return 2;
        return 0;
    });
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    auto opened = Table::open(dir / "CENY");
    ASSERT_TRUE(opened);
    Table &t = **opened;
    EXPECT_EQ(t.beginRewriteRun().kind(), Status::Kind::Busy);
    EXPECT_FALSE(t.hasFileLock());
    EXPECT_EQ(t.goToLocked(4, 0ms).kind(), Status::Kind::Busy);
    ASSERT_TRUE(t.goToLocked(5, 0ms));
    ASSERT_TRUE(t.setNumber(0, Decimal(-5)));
    ASSERT_TRUE(t.unlockRecord());
    EXPECT_TRUE(t.endRewriteRun()); // no run: nothing to end
    ASSERT_EQ(::write(done[1], "x", 1), 1);
    EXPECT_EQ(waitFor(child), 0);
    ASSERT_TRUE(t.close());
    auto again = Table::open(dir / "CENY");
    ASSERT_TRUE(again && (*again)->goTo(5));
    EXPECT_EQ((*again)->getNumber(0), Decimal(-5));
}

} // namespace
} // namespace zv
