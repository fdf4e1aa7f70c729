// A table's record count never counts a record that is not synced to the
// disk yet (invariant (2) of Table.h), read from the file layer's record of
// changes: a power cut, which keeps unsynced pages in any order, then never
// leaves a counted record of junk. A table held alone counts its appends
// after one sync when it lets the file go, never a sync per record or per
// block; a shared append syncs its record before its count.
#include "platform/db/Table.h"

#include "TestDir.h"
#include "platform/os/FileJournal.h"

#include "support/FileJournal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace zv {
namespace {

using test::TestDir;

const FieldList kDurableFields = {{"NAZWA", FieldType::Character, 100, 0}};
constexpr uint64_t kHeaderLength = 32 + 32 + 1; // one field

uint64_t inodeOf(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? uint64_t(st.st_ino) : 0;
}

// The count as the file holds it now.
uint32_t countOnDisk(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char header[8] = {};
    in.read(reinterpret_cast<char *>(header), sizeof header);
    return uint32_t(header[4]) | uint32_t(header[5]) << 8 | uint32_t(header[6]) << 16 |
           uint32_t(header[7]) << 24;
}

struct SyncOrder {
    int countWrites = 0;    // writes that set the count
    int syncs = 0;          // of the table's file
    int countsTooEarly = 0; // count writes with a record written and not synced before them
};

SyncOrder syncOrderOf(const std::vector<testing::FileChange> &changes, uint64_t inode)
{
    SyncOrder order;
    bool unsyncedRecord = false;
    for (const testing::FileChange &c : changes) {
        if (c.inode != inode)
            continue;
        if (c.op == "sync") {
            ++order.syncs;
            unsyncedRecord = false;
        } else if (c.op == "write" && c.number >= kHeaderLength) {
            unsyncedRecord = true;
        } else if (c.op == "write" && c.number <= 4 && c.number + c.bytes.size() >= 8) {
            ++order.countWrites;
            order.countsTooEarly += unsyncedRecord;
        }
    }
    return order;
}

// The changes that `action` makes, recorded.
std::vector<testing::FileChange> recorded(const TestDir &dir, const std::function<void()> &action)
{
    const std::string record = dir / "record";
    os::recordFileChanges(record);
    action();
    os::recordFileChanges({});
    return testing::readFileJournal(record);
}

TEST(TableDurabilityTest, ATableHeldAloneCountsItsAppendsAfterOneSync)
{
    TestDir dir;
    const std::string path = dir / "DUZA.dbf";
    // About 3 MB of records: three blocks of appends written before the close.
    constexpr uint32_t kRecords = 30000;
    const auto changes = recorded(dir, [&] {
        auto created = Table::create(path, kDurableFields);
        ASSERT_TRUE(created.isOk()) << created.status().toString();
        Table &t = **created;
        for (uint32_t n = 1; n <= kRecords; ++n) {
            ASSERT_TRUE(t.append().isOk());
            ASSERT_TRUE(t.setText(0, "Rekord " + std::to_string(n)).isOk());
        }
        // Blocks written, none counted yet: the count waits for the sync
        // at the close.
        EXPECT_GT(std::filesystem::file_size(path), 1u << 20);
        EXPECT_EQ(countOnDisk(path), 0u);
        ASSERT_TRUE(t.close().isOk());
    });
    EXPECT_EQ(countOnDisk(path), kRecords);
    const SyncOrder order = syncOrderOf(changes, inodeOf(path));
    EXPECT_EQ(order.countsTooEarly, 0);
    EXPECT_EQ(order.countWrites, 2); // the new table's empty header, and the count at the close
    // The new file's sync before its rename, and the one before the count.
    EXPECT_EQ(order.syncs, 2);
}

TEST(TableDurabilityTest, ASharedAppendSyncsItsRecordBeforeItsCount)
{
    TestDir dir;
    const std::string path = dir / "MALA.dbf";
    ASSERT_TRUE(Table::create(path, kDurableFields).value()->close().isOk());
    constexpr int kAppends = 3;
    const auto changes = recorded(dir, [&] {
        auto opened = Table::open(path);
        ASSERT_TRUE(opened.isOk()) << opened.status().toString();
        Table &t = **opened;
        for (int n = 1; n <= kAppends; ++n) {
            ASSERT_TRUE(t.append().isOk());
            ASSERT_TRUE(t.setText(0, "Rekord " + std::to_string(n)).isOk());
            ASSERT_TRUE(t.unlockRecord().isOk());
        }
        ASSERT_TRUE(t.close().isOk());
    });
    EXPECT_EQ(countOnDisk(path), uint32_t(kAppends));
    const SyncOrder order = syncOrderOf(changes, inodeOf(path));
    EXPECT_EQ(order.countsTooEarly, 0);
    EXPECT_EQ(order.countWrites, kAppends);
    // One before each count, and the close's: the last record's values.
    EXPECT_EQ(order.syncs, kAppends + 1);
}

// A loop of shared appends in a run pays one sync before its one count,
// whatever the number of records; the close syncs the count.
TEST(TableDurabilityTest, ARunOfSharedAppendsSyncsOnceBeforeItsCount)
{
    for (const int appends : {1, 40}) {
        SCOPED_TRACE(appends);
        TestDir dir;
        const std::string path = dir / "PETLA.dbf";
        ASSERT_TRUE(Table::create(path, kDurableFields).value()->close().isOk());
        uint32_t countedDuringTheRun = 99;
        int syncsByTheRunsEnd = 0;
        const auto changes = recorded(dir, [&] {
            auto opened = Table::open(path);
            ASSERT_TRUE(opened.isOk()) << opened.status().toString();
            Table &t = **opened;
            ASSERT_TRUE(t.beginAppendRun().isOk());
            EXPECT_TRUE(t.hasFileLock());
            for (int n = 1; n <= appends; ++n) {
                ASSERT_TRUE(t.append().isOk());
                ASSERT_TRUE(t.setText(0, "Rekord " + std::to_string(n)).isOk());
                ASSERT_TRUE(t.unlockRecord().isOk()); // as RECUNLOCK does after each record
            }
            countedDuringTheRun = countOnDisk(path);
            ASSERT_TRUE(t.endAppendRun().isOk());
            EXPECT_FALSE(t.hasFileLock());
            syncsByTheRunsEnd = syncOrderOf(testing::readFileJournal(dir / "record"), inodeOf(path)).syncs;
            ASSERT_TRUE(t.close().isOk());
        });
        EXPECT_EQ(countedDuringTheRun, 0u);
        EXPECT_EQ(countOnDisk(path), uint32_t(appends));
        const SyncOrder order = syncOrderOf(changes, inodeOf(path));
        EXPECT_EQ(order.countsTooEarly, 0);
        EXPECT_EQ(order.countWrites, 1);
        EXPECT_EQ(syncsByTheRunsEnd, 1);
        EXPECT_EQ(order.syncs, 2); // and the close's, of the count
    }
}

// Records rewritten in a shared table are synced once, when it closes,
// after the last of them: a save reported after the close survives a
// power cut, and a loop of rewrites pays no sync per record.
TEST(TableDurabilityTest, RewrittenRecordsAreSyncedOnceAtTheClose)
{
    TestDir dir;
    const std::string path = dir / "ZMIANY.dbf";
    {
        auto made = Table::create(path, kDurableFields);
        ASSERT_TRUE(made.isOk());
        for (int n = 1; n <= 3; ++n) {
            ASSERT_TRUE((*made)->append().isOk());
            ASSERT_TRUE((*made)->setText(0, "Stary " + std::to_string(n)).isOk());
        }
        ASSERT_TRUE((*made)->close().isOk());
    }
    int syncsBeforeTheClose = -1;
    const auto changes = recorded(dir, [&] {
        auto opened = Table::open(path);
        ASSERT_TRUE(opened.isOk()) << opened.status().toString();
        Table &t = **opened;
        EXPECT_FALSE(t.hasUnsyncedWrites());
        for (uint32_t n = 1; n <= 3; ++n) {
            ASSERT_TRUE(t.goToLocked(n, std::chrono::milliseconds{0}).isOk());
            ASSERT_TRUE(t.setText(0, "Nowy " + std::to_string(n)).isOk());
            ASSERT_TRUE(t.unlockRecord().isOk());
        }
        EXPECT_TRUE(t.hasUnsyncedWrites());
        syncsBeforeTheClose = syncOrderOf(testing::readFileJournal(dir / "record"), inodeOf(path)).syncs;
        ASSERT_TRUE(t.close().isOk());
    });
    EXPECT_EQ(syncsBeforeTheClose, 0);
    const uint64_t inode = inodeOf(path);
    size_t lastWrite = 0, lastSync = 0;
    int syncs = 0;
    for (size_t i = 0; i < changes.size(); ++i) {
        if (changes[i].inode != inode)
            continue;
        if (changes[i].op == "write")
            lastWrite = i;
        if (changes[i].op == "sync") {
            lastSync = i;
            ++syncs;
        }
    }
    EXPECT_EQ(syncs, 1);
    EXPECT_GT(lastSync, lastWrite);
}

// A run of rewrites writes nothing while it goes, then its changed records a
// few spans at a time, and syncs them once before it lets the file go: a
// rewrite per record, scattered over the table, costs no write of its own,
// and the count is never written.
TEST(TableDurabilityTest, ARunOfRewritesWritesItsRecordsInSpansAndSyncsThemOnce)
{
    TestDir dir;
    const std::string path = dir / "CENY.dbf";
    constexpr uint32_t kRecords = 3000; // 101 bytes each: ten blocks of the run
    {
        auto made =
            Table::create(path, {{"CENA", FieldType::Numeric, 10, 2}, {"OPIS", FieldType::Character, 90, 0}});
        ASSERT_TRUE(made.isOk());
        for (uint32_t n = 1; n <= kRecords; ++n)
            ASSERT_TRUE((*made)->append().isOk());
        ASSERT_TRUE((*made)->close().isOk());
    }
    int writesDuringTheRun = -1;
    const auto changes = recorded(dir, [&] {
        auto opened = Table::open(path);
        ASSERT_TRUE(opened.isOk()) << opened.status().toString();
        Table &t = **opened;
        ASSERT_TRUE(t.beginRewriteRun().isOk());
        for (uint32_t i = 0; i < kRecords; i += 2) { // every other record, jumping about
            const uint32_t n = i * 1237 % kRecords + 1;
            ASSERT_TRUE(t.goToLocked(n, std::chrono::milliseconds{0}).isOk());
            ASSERT_TRUE(t.setNumber(0, Decimal(int(n))).isOk());
            ASSERT_TRUE(t.unlockRecord().isOk());
        }
        writesDuringTheRun = 0;
        for (const testing::FileChange &c : testing::readFileJournal(dir / "record"))
            writesDuringTheRun += c.op == "write" && c.inode == inodeOf(path);
        ASSERT_TRUE(t.endRewriteRun().isOk());
        EXPECT_FALSE(t.hasFileLock());
        ASSERT_TRUE(t.close().isOk());
    });
    EXPECT_EQ(writesDuringTheRun, 0);
    const uint64_t inode = inodeOf(path);
    int recordWrites = 0, syncs = 0;
    bool writtenAfterTheSync = false;
    for (const testing::FileChange &c : changes) {
        if (c.inode != inode)
            continue;
        recordWrites += c.op == "write" && c.number >= kHeaderLength;
        writtenAfterTheSync = writtenAfterTheSync || (syncs != 0 && c.op == "write");
        syncs += c.op == "sync";
    }
    // Each block's changed records in one span (the unchanged ones between
    // are shorter than a write is worth).
    EXPECT_GE(recordWrites, 1);
    EXPECT_LE(recordWrites, 10);
    EXPECT_EQ(syncs, 1);
    EXPECT_FALSE(writtenAfterTheSync);
    EXPECT_EQ(syncOrderOf(changes, inode).countWrites, 0);
}

} // namespace
} // namespace zv
