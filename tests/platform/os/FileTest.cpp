#include "platform/os/File.h"

#include "platform/os/FaultInjection.h"
#include "platform/os/FileSystem.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zv::os {
namespace {

using namespace std::chrono_literals;
using zv::testing::TempFolder;

File openOrDie(const std::string &path, OpenMode mode)
{
    auto f = File::open(path, mode);
    EXPECT_TRUE(f.isOk()) << f.status().toString();
    return std::move(f).value();
}

TEST(FileTest, PositionalReadWriteSizeTruncate)
{
    TempFolder tmp;
    File f = openOrDie(tmp / "Tabela.dbf", OpenMode::CreateNew);
    ASSERT_TRUE(f.writeAt(0, "header").isOk());
    ASSERT_TRUE(f.writeAt(10, "rec").isOk());
    EXPECT_EQ(*f.size(), 13u);
    char buf[16] = {};
    EXPECT_EQ(*f.readAt(10, buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "rec");
    EXPECT_EQ(*f.readAt(6, buf, 16), 7u) << "short only at the end";
    EXPECT_EQ(std::string(buf, 4), std::string("\0\0\0\0", 4));
    ASSERT_TRUE(f.truncate(6).isOk());
    EXPECT_EQ(*f.size(), 6u);
    ASSERT_TRUE(f.sync().isOk());
    ASSERT_TRUE(f.close().isOk());
    EXPECT_EQ(*readWholeFile(tmp / "TABELA.DBF"), "header");
}

// The tests' chosen read faults: by file name in any letter case, from a
// byte offset on; other files and the bytes before stay readable.
TEST(FileTest, ChosenReadsAndOpensFail)
{
    TempFolder tmp;
    ASSERT_TRUE(replaceFileAtomically(tmp / "KEDU.DBF", "0123456789").isOk());
    ASSERT_TRUE(replaceFileAtomically(tmp / "FIRMA.dbf", "0123456789").isOk());
    const struct {
        const char *failing; // the name given to the fault
        uint64_t from;       // its first failing byte
        const char *file;    // the file read
        uint64_t offset;
        size_t n;
        bool fails;
    } cases[] = {
        {"kedu.dbf", 0, "KEDU.DBF", 0, 4, true},   // every read, any case
        {"kedu.dbf", 0, "FIRMA.dbf", 0, 4, false}, // another file
        {"KEDU.dbf", 6, "KEDU.DBF", 0, 6, false},  // ends just before the bad bytes
        {"KEDU.dbf", 6, "KEDU.DBF", 0, 7, true},   // reaches them
        {"KEDU.dbf", 6, "KEDU.DBF", 8, 2, true},   // lies past them
    };
    for (const auto &c : cases) {
        failReadsOf(c.failing, c.from);
        File f = openOrDie(tmp / c.file, OpenMode::Read);
        char buffer[16];
        const Result<size_t> got = f.readAt(c.offset, buffer, c.n);
        clearFaults();
        EXPECT_EQ(!got.isOk(), c.fails) << c.failing << "@" << c.from << " " << c.file << " " << c.offset;
        if (!got.isOk()) {
            EXPECT_NE(got.status().toString().find("błąd odczytu"), std::string::npos)
                << got.status().toString();
        }
    }
    failOpensOf("Firma.DBF");
    const auto refused = File::open(tmp / "FIRMA.dbf", OpenMode::ReadWrite);
    const auto other = File::open(tmp / "KEDU.DBF", OpenMode::ReadWrite);
    clearFaults();
    ASSERT_FALSE(refused.isOk());
    EXPECT_NE(refused.status().toString().find("nie można otworzyć pliku"), std::string::npos);
    EXPECT_TRUE(other.isOk());
    EXPECT_TRUE(File::open(tmp / "FIRMA.dbf", OpenMode::Read).isOk()); // cleared
}

TEST(FileTest, OpenModes)
{
    TempFolder tmp;
    EXPECT_EQ(File::open(tmp / "brak.dbf", OpenMode::Read).status().kind(), Status::Kind::NotFound);
    EXPECT_EQ(File::open(tmp / "brak.dbf", OpenMode::ReadWrite).status().kind(), Status::Kind::NotFound);
    EXPECT_EQ(File::open("", OpenMode::Read).status().kind(), Status::Kind::InvalidArgument);
    EXPECT_EQ(File::open(tmp.path(), OpenMode::Read).status().kind(), Status::Kind::InvalidArgument);
    {
        File f = openOrDie(tmp / "Plik.dbf", OpenMode::CreateOrOpen);
        ASSERT_TRUE(f.writeAt(0, "abc").isOk());
    }
    EXPECT_EQ(File::open(tmp / "PLIK.DBF", OpenMode::CreateNew).status().kind(), Status::Kind::Busy);
    {
        File f = openOrDie(tmp / "plik.dbf", OpenMode::CreateOrOpen);
        EXPECT_EQ(f.path(), tmp / "Plik.dbf");
        EXPECT_EQ(*f.size(), 3u);
    }
    {
        File f = openOrDie(tmp / "plik.dbf", OpenMode::Read);
        EXPECT_FALSE(f.writeAt(0, "x").isOk());
    }
    File f = openOrDie(tmp / "plik.dbf", OpenMode::CreateTruncate);
    EXPECT_EQ(*f.size(), 0u);
}

TEST(FileTest, TwoHandlesInOneProcessConflict)
{
    TempFolder tmp;
    File a = openOrDie(tmp / "t.dbf", OpenMode::CreateOrOpen);
    File b = openOrDie(tmp / "T.DBF", OpenMode::ReadWrite);
    const uint64_t record5 = 1000000000 + 5;

    struct Step {
        File *handle;
        uint64_t offset, length;
        LockKind kind;
        bool granted;
    };
    const Step steps[] = {
        {&a, record5, 1, LockKind::Exclusive, true},
        {&b, record5, 1, LockKind::Exclusive, false},
        {&b, record5, 1, LockKind::Shared, false},
        {&b, record5 + 1, 1, LockKind::Exclusive, true}, // the next record is free
        {&a, record5, 1, LockKind::Exclusive, true},     // its own lock again
        {&a, 0, 0, LockKind::Exclusive, false},          // whole file overlaps b's record
    };
    for (const auto &s : steps)
        EXPECT_EQ(s.handle->lock(s.offset, s.length, s.kind).isOk(), s.granted)
            << (s.handle == &a ? "a " : "b ") << s.offset;

    EXPECT_EQ(b.lock(record5, 1, LockKind::Exclusive).kind(), Status::Kind::Busy);
    ASSERT_TRUE(a.unlock(record5, 1).isOk());
    EXPECT_TRUE(b.lock(record5, 1, LockKind::Exclusive).isOk());
    ASSERT_TRUE(b.unlock(0, 0).isOk());

    // Shared locks share; an exclusive one waits for both to go.
    EXPECT_TRUE(a.lock(0, 0, LockKind::Shared).isOk());
    EXPECT_TRUE(b.lock(0, 0, LockKind::Shared).isOk());
    EXPECT_FALSE(a.lock(0, 0, LockKind::Exclusive).isOk());
    ASSERT_TRUE(b.unlock(0, 0).isOk());
    EXPECT_TRUE(a.lock(0, 0, LockKind::Exclusive).isOk()) << "shared converts to exclusive";
}

TEST(FileTest, BoundedWaitGivesUpOrGetsTheLock)
{
    TempFolder tmp;
    File a = openOrDie(tmp / "t.dbf", OpenMode::CreateOrOpen);
    File b = openOrDie(tmp / "t.dbf", OpenMode::ReadWrite);
    ASSERT_TRUE(a.lock(0, 0, LockKind::Exclusive).isOk());

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(b.lock(0, 0, LockKind::Exclusive, 100ms).kind(), Status::Kind::Busy);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);

    // Closing the holder releases its lock to a waiter.
    std::thread releaser([&] {
        std::this_thread::sleep_for(50ms);
        (void)a.close();
    });
    EXPECT_TRUE(b.lock(0, 0, LockKind::Exclusive, 5000ms).isOk());
    releaser.join();
}

TEST(FileTest, LocksHoldAgainstAnotherProcess)
{
    TempFolder tmp;
    File a = openOrDie(tmp / "kontrola.dbf", OpenMode::CreateOrOpen);
    ASSERT_TRUE(a.lock(100, 1, LockKind::Exclusive).isOk());

    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Child: its own handle; report byte 100 busy, byte 101 free, then
        // wait until the parent releases and take byte 100.
        auto f = File::open(tmp / "KONTROLA.DBF", OpenMode::ReadWrite);
        char result[3] = {'?', '?', '?'};
        if (f) {
            result[0] = f->lock(100, 1, LockKind::Exclusive).kind() == Status::Kind::Busy ? 'B' : 'x';
            result[1] = f->lock(101, 1, LockKind::Exclusive, 2000ms).isOk() ? 'F' : 'x';
        }
        char go;
        (void)!::read(toChild[0], &go, 1);
        if (f)
            result[2] = f->lock(100, 1, LockKind::Exclusive, 5000ms).isOk() ? 'G' : 'x';
        (void)!::write(toParent[1], result, 3);
        ::_exit(0);
    }
    ::close(toParent[1]);
    ::close(toChild[0]);
    // The child holds byte 101 once it has answered the first two questions;
    // give it a moment, then check from here.
    bool childHolds101 = false;
    for (int i = 0; i < 200 && !childHolds101; ++i) {
        {
            File probe = openOrDie(tmp / "kontrola.dbf", OpenMode::ReadWrite);
            childHolds101 = !probe.lock(101, 1, LockKind::Shared).isOk();
        }
        if (!childHolds101)
            std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(childHolds101);
    ASSERT_TRUE(a.unlock(100, 1).isOk());
    ASSERT_EQ(::write(toChild[1], "g", 1), 1);
    char result[3] = {};
    ASSERT_EQ(::read(toParent[0], result, 3), 3);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(std::string(result, 3), "BFG");
    ::close(toParent[0]);
    ::close(toChild[1]);
}

} // namespace
} // namespace zv::os
