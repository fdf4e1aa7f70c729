// Record and file locks hold between processes.
#include "platform/db/Table.h"

#include "ChildProcess.h"
#include "TestDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace zv {
namespace {

using test::setNumberInAnotherProcess;
using test::spawn;
using test::TestDir;
using test::waitFor;
using namespace std::chrono_literals;

// Each way to take a record under its lock reads it as the lock found it:
// a lockRecord() of the current record, or goToLocked() in one step.
TEST(Locks, TwoProcessesIncrementingOneRecordLoseNoUpdate)
{
    // The two ways of taking record 1 under its lock, each run as a separate scenario with its own
    // table.
    const struct {
        const char *way;
        bool (*lockedAt)(Table &, uint32_t);
    } ways[] = {
        {"goTo, then lockRecord", [](Table &t, uint32_t r) { return t.goTo(r) && t.lockRecord(r, 10s); }},
        {"goToLocked", [](Table &t, uint32_t r) { return bool(t.goToLocked(r, 10s)); }},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.way);
        TestDir dir;
        {
            auto t = Table::create(dir / "licznik", {{"N", FieldType::Numeric, 10, 0}});
            ASSERT_TRUE(t);
            ASSERT_TRUE((*t)->append());
            ASSERT_TRUE((*t)->setNumber(0, Decimal(0)));
            ASSERT_TRUE((*t)->close());
        }
        // Two workers each add 1 three hundred times, so any lost update leaves the total below
        // 600.
        constexpr int kRounds = 300;
        // Runs in a child process; the return value is its exit code, and each nonzero code names
        // the step that failed.
        auto worker = [&]() -> int {
            // The upper-case name must still find the table created as licznik, or the worker
            // exits with 1.
            auto t = Table::open(dir / "LICZNIK");
            if (!t)
                return 1;
            Table &table = **t;
            for (int i = 0; i < kRounds; ++i) {
                if (!w.lockedAt(table, 1))
                    return 2;
                // The read and the write both happen under the lock; if the lock did not hold
                // across processes, two workers could read the same value.
                if (!table.setNumber(0, table.getNumber(0) + Decimal(1)))
                    return 3;
                if (!table.unlockRecord(1))
                    return 4;
            }
            return table.close() ? 0 : 5;
        };
        pid_t a = spawn(worker);
        pid_t b = spawn(worker);
        EXPECT_EQ(waitFor(a), 0);
        EXPECT_EQ(waitFor(b), 0);
        auto t = Table::open(dir / "licznik");
        ASSERT_TRUE(t);
        EXPECT_EQ((*t)->getNumber(0), Decimal(2 * kRounds));
    }
}

TEST(Locks, AnotherProcessHoldingTheRecordOrFileRefusesUs)
{
    TestDir dir;
    {
        auto t = Table::create(dir / "r", {{"N", FieldType::Numeric, 4, 0}});
        ASSERT_TRUE(t);
        ASSERT_TRUE((*t)->append());
        ASSERT_TRUE((*t)->append());
        ASSERT_TRUE((*t)->close());
    }
    // ready carries the child's signals to the parent, and done carries the parent's go-ahead to
    // the child.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    // The child holds record 1, then the whole file, each until told.
    pid_t child = spawn([&]() -> int {
        auto t = Table::open(dir / "r");
        if (!t || !(*t)->lockRecord(1))
            return 1;
        char c = 'x';
        if (::write(ready[1], &c, 1) != 1 || ::read(done[0], &c, 1) != 1)
            return 2;
        if (!(*t)->unlockAll() || !(*t)->lockFile())
            return 3;
        if (::write(ready[1], &c, 1) != 1 || ::read(done[0], &c, 1) != 1)
            return 4;
        return 0;
    });
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    auto t = Table::open(dir / "r");
    ASSERT_TRUE(t);
    Table &table = **t;
    auto started = std::chrono::steady_clock::now();
    // With a 200 ms timeout the lock call waits before giving up; the next check allows 50 ms of
    // slack on timing.
    const Status recordHeld = table.lockRecord(1, 200ms); // a bounded wait
    EXPECT_GE(std::chrono::steady_clock::now() - started, 150ms);
    EXPECT_EQ(recordHeld.kind(), Status::Kind::Busy);
    EXPECT_EQ(recordHeld.message(), "r.dbf: rekord 1 jest zablokowany przez innego użytkownika");
    // A zero wait fails at once, with the same message as the bounded wait.
    const Status heldToo = table.goToLocked(1, 0ms);
    EXPECT_EQ(heldToo.kind(), Status::Kind::Busy);
    EXPECT_EQ(heldToo.message(), recordHeld.message());
    // Record 2 is free while the child holds only record 1.
    EXPECT_TRUE(table.lockRecord(2));
    const Status fileHeld = table.lockFile();
    EXPECT_EQ(fileHeld.kind(), Status::Kind::Busy);
    EXPECT_EQ(fileHeld.message(), "r.dbf: tabela jest używana przez innego użytkownika");
    // The child's lockFile would fail while we still hold record 2, so everything is released
    // before the child is told to go on.
    ASSERT_TRUE(table.unlockAll());
    ASSERT_EQ(::write(done[1], "x", 1), 1);
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    // Once the child holds the whole file, even a free record's lock is refused.
    EXPECT_EQ(table.lockRecord(2).kind(), Status::Kind::Busy);
    const Status appendHeld = table.append(100ms);
    EXPECT_EQ(appendHeld.kind(), Status::Kind::Busy);
    EXPECT_EQ(appendHeld.message(),
              "r.dbf: tabela jest używana przez innego użytkownika; nie dopisano rekordu");
    // The refused append must leave the record count at 2.
    EXPECT_EQ(table.recordCount(), 2u);
    ASSERT_EQ(::write(done[1], "x", 1), 1);
    EXPECT_EQ(waitFor(child), 0);
    // The child's end released everything.
    EXPECT_TRUE(table.lockFile());
}

// Records rewritten under the file lock take the file's stamp once, as the
// lock goes: another Table on the file sees each rewrite meanwhile, and a
// write another process makes once the lock went is seen by both.
TEST(Locks, RewritesUnderTheFileLockAreSeenAndLeaveOthersSeen)
{
    TestDir dir;
    {
        auto t = Table::create(dir / "ceny", {{"N", FieldType::Numeric, 10, 0}});
        ASSERT_TRUE(t);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE((*t)->append());
            ASSERT_TRUE((*t)->setNumber(0, Decimal(0)));
        }
        ASSERT_TRUE((*t)->close());
    }
    auto writer = Table::open(dir / "CENY");
    auto reader = Table::open(dir / "CENY");
    ASSERT_TRUE(writer && reader);
    Table &w = **writer, &r = **reader;
    // The writer holds the whole file, and each goToLocked below must still take a record inside
    // it.
    ASSERT_TRUE(w.lockFile());
    for (uint32_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(w.goToLocked(n, 0ms));
        ASSERT_TRUE(w.setNumber(0, Decimal(int(n) * 10)));
        ASSERT_TRUE(w.unlockRecord(n)); // writes it; the file stays held
        // The reader sees each value while the file lock is still held.
        ASSERT_TRUE(r.goTo(n));
        EXPECT_EQ(r.getNumber(0), Decimal(int(n) * 10)) << n;
    }
    ASSERT_TRUE(w.sync());
    ASSERT_TRUE(w.unlockFile());
    // The other process can write record 2 only because the file lock was released just before; it
    // returns 0 on success.
    ASSERT_EQ(setNumberInAnotherProcess(dir / "CENY", 2, Decimal(7)), 0);
    for (Table *t : {&w, &r}) {
        // After refresh, both tables must see the other process's 7. Record 3 keeps the 30 written
        // under the file lock.
        ASSERT_TRUE(t->refresh());
        ASSERT_TRUE(t->goTo(2));
        EXPECT_EQ(t->getNumber(0), Decimal(7));
        ASSERT_TRUE(t->goTo(3));
        EXPECT_EQ(t->getNumber(0), Decimal(30));
    }
}

} // namespace
} // namespace zv
