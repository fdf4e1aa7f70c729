#include "platform/os/FileSystem.h"

#include "platform/os/FaultInjection.h"
#include "platform/os/Path.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zv::os {
namespace {

using zv::testing::TempFolder;

std::vector<std::string> names(const Result<std::vector<DirEntry>> &entries)
{
    std::vector<std::string> out;
    for (const auto &e : entries.value())
        out.push_back(e.name);
    return out;
}

TEST(FileSystemTest, ListsByMaskAndKind)
{
    TempFolder tmp;
    for (const char *name : {"FIRMY.DBF", "firmy.ntx", "Lata.NTX", "TEMP-1.dbf", "temp-2.DBF"})
        ASSERT_TRUE(replaceFileAtomically(tmp / name, name).isOk());
    ASSERT_TRUE(makeFolder(tmp / "Rok.ntx").isOk());

    struct Case {
        const char *mask;
        ListFilter filter;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"*.ntx", ListFilter::Files, {"Lata.NTX", "firmy.ntx"}},
        {"*.ntx", ListFilter::All, {"Lata.NTX", "Rok.ntx", "firmy.ntx"}},
        {"*.ntx", ListFilter::Folders, {"Rok.ntx"}},
        {"TEMP-*", ListFilter::Files, {"TEMP-1.dbf", "temp-2.DBF"}},
        {"*.*", ListFilter::Files, {"FIRMY.DBF", "Lata.NTX", "TEMP-1.dbf", "firmy.ntx", "temp-2.DBF"}},
        {"?", ListFilter::All, {}},
    };
    for (const auto &c : cases) {
        auto listed = listFolder(tmp.path(), c.mask, c.filter);
        ASSERT_TRUE(listed.isOk()) << listed.status().toString();
        EXPECT_EQ(names(listed), c.expected) << c.mask;
    }
    auto listed = listFolder(tmp.path(), "firmy.dbf", ListFilter::Files);
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->front().size, 9u);
    EXPECT_EQ(listed->front().kind, EntryKind::File);

    EXPECT_EQ(listFolder(tmp / "missing").status().kind(), Status::Kind::NotFound);
}

TEST(FileSystemTest, SizesTimesAndExistence)
{
    TempFolder tmp;
    ASSERT_TRUE(replaceFileAtomically(tmp / "Plik.txt", "12345").isOk());
    EXPECT_TRUE(exists(tmp / "PLIK.TXT"));
    EXPECT_TRUE(fileExists(tmp / "plik.txt"));
    EXPECT_FALSE(folderExists(tmp / "plik.txt"));
    EXPECT_TRUE(folderExists(tmp.path()));
    EXPECT_FALSE(fileExists(tmp.path()));
    EXPECT_FALSE(exists(tmp / "brak.txt"));
    EXPECT_FALSE(exists(""));
    EXPECT_EQ(*fileSize(tmp / "PLIK.txt"), 5u);
    EXPECT_EQ(fileSize(tmp / "brak.txt").status().kind(), Status::Kind::NotFound);

    const auto before = std::chrono::system_clock::now() - std::chrono::minutes(1);
    const auto after = std::chrono::system_clock::now() + std::chrono::minutes(1);
    auto modified = modificationTime(tmp / "plik.TXT");
    auto created = creationTime(tmp / "plik.TXT");
    ASSERT_TRUE(modified.isOk());
    ASSERT_TRUE(created.isOk());
    EXPECT_GT(*modified, before);
    EXPECT_LT(*modified, after);
    EXPECT_GT(*created, before);
    EXPECT_LE(*created, *modified + std::chrono::seconds(1));
    EXPECT_EQ(creationTime(tmp / "brak").status().kind(), Status::Kind::NotFound);
}

TEST(FileSystemTest, FoldersCreateAndRemove)
{
    TempFolder tmp;
    ASSERT_TRUE(makeFolders(tmp / "a/b/c").isOk());
    EXPECT_TRUE(makeFolder(tmp / "A/B").isOk()) << "an existing folder is fine";
    EXPECT_TRUE(folderExists(tmp / "a/b/c"));
    EXPECT_EQ(removeFolder(tmp / "A/B").kind(), Status::Kind::Busy) << "not empty";
    EXPECT_TRUE(removeFolder(tmp / "A/B/C").isOk());
    EXPECT_FALSE(folderExists(tmp / "a/b/c"));
    EXPECT_EQ(removeFolder(tmp / "a/b/c").kind(), Status::Kind::NotFound);
    EXPECT_EQ(makeFolder("").kind(), Status::Kind::InvalidArgument);
}

TEST(FileSystemTest, RenameCopyRemove)
{
    TempFolder tmp;
    ASSERT_TRUE(replaceFileAtomically(tmp / "Stary.dbf", "dane").isOk());
    ASSERT_TRUE(::chmod((tmp / "Stary.dbf").c_str(), 0640) == 0);
    ASSERT_TRUE(copyFile(tmp / "STARY.DBF", tmp / "Kopia.dbf").isOk());
    EXPECT_EQ(*readWholeFile(tmp / "kopia.dbf"), "dane");
    EXPECT_EQ(*modificationTime(tmp / "Kopia.dbf"), *modificationTime(tmp / "Stary.dbf"));
    struct stat st;
    ASSERT_EQ(::stat((tmp / "Kopia.dbf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    ASSERT_TRUE(renamePath(tmp / "stary.dbf", tmp / "Nowy.dbf").isOk());
    EXPECT_FALSE(exists(tmp / "Stary.dbf"));
    EXPECT_TRUE(fileExists(tmp / "Nowy.dbf"));
    // Renaming onto another spelling of an existing file replaces that file.
    ASSERT_TRUE(renamePath(tmp / "Nowy.dbf", tmp / "KOPIA.DBF").isOk());
    EXPECT_EQ(names(listFolder(tmp.path())), std::vector<std::string>{"Kopia.dbf"});

    EXPECT_EQ(renamePath(tmp / "brak", tmp / "x").kind(), Status::Kind::NotFound);
    EXPECT_EQ(copyFile(tmp / "brak", tmp / "x").kind(), Status::Kind::NotFound);
    EXPECT_TRUE(removeFile(tmp / "KOPIA.dbf").isOk());
    EXPECT_EQ(removeFile(tmp / "kopia.dbf").kind(), Status::Kind::NotFound);
}

TEST(FileSystemTest, FailedReplaceLeavesOldContentsAndNoTemporaryFile)
{
    const FaultPoint points[] = {FaultPoint::Write, FaultPoint::Sync, FaultPoint::Rename};
    for (FaultPoint point : points) {
        TempFolder tmp;
        ASSERT_TRUE(replaceFileAtomically(tmp / "Wersja.xml", "old contents").isOk());
        failNthOperation(point, 1);
        const Status s = replaceFileAtomically(tmp / "wersja.xml", "new");
        clearFaults();
        EXPECT_EQ(s.kind(), Status::Kind::IOError) << static_cast<int>(point);
        EXPECT_EQ(*readWholeFile(tmp / "Wersja.xml"), "old contents");
        EXPECT_EQ(names(listFolder(tmp.path())), std::vector<std::string>{"Wersja.xml"});
    }
}

TEST(FileSystemTest, TemporaryNamesAreKnownByTheirForm)
{
    const struct {
        const char *name;
        bool temporary;
    } cases[] = {
        {".Opcje.ini.tmp-123-4", true}, {".WPISY.new-123-4.dbf", true}, {".WPISY.new-123-4.fpt", true},
        {".WPISY.new-123-4", true},     {"WPISY.new-123-4.dbf", false}, {".WPISY.new-x-4.dbf", false},
        {".WPISY.new-123.dbf", false},  {".Opcje.ini.tmp-", false},     {"WPISY.dbf", false},
        {".tmp-123-4", false},          {".new-123-4.dbf", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isTemporaryNameBeside(c.name), c.temporary) << c.name;
    // The names this process writes new files under are such names.
    const std::string base = newFilesBase("/dane/2026/WPISY.dbf");
    EXPECT_EQ(parentPath(base), "/dane/2026");
    EXPECT_EQ(baseName(base).rfind(".WPISY.new-" + std::to_string(::getpid()) + "-", 0), 0u) << base;
    EXPECT_TRUE(isTemporaryNameBeside(baseName(base) + ".dbf"));
    EXPECT_NE(newFilesBase("/dane/2026/WPISY.dbf"), base) << "each set of files its own name";
}

// The folder is synced after the rename unless the caller takes that over:
// then only the file's own sync can fail the replacement.
TEST(FileSystemTest, ReplaceLeavesTheFolderSyncToACallerWhoAsks)
{
    for (FolderSync folderSync : {FolderSync::Now, FolderSync::Later}) {
        TempFolder tmp;
        ASSERT_TRUE(replaceFileAtomically(tmp / "Wersja.xml", "old contents").isOk());
        failNthOperation(FaultPoint::Sync, 2); // the one after the file's
        const Status s = replaceFileAtomically(tmp / "Wersja.xml", "new", folderSync);
        clearFaults();
        EXPECT_EQ(s.isOk(), folderSync == FolderSync::Later) << s.toString();
        EXPECT_EQ(*readWholeFile(tmp / "Wersja.xml"), "new"); // renamed either way
        EXPECT_EQ(names(listFolder(tmp.path())), std::vector<std::string>{"Wersja.xml"});
    }
}

TEST(FileSystemTest, SyncTreeReachesEveryFolderAndStopsAtAFailure)
{
    TempFolder tmp;
    ASSERT_TRUE(makeFolders(tmp / "a/b").isOk());
    ASSERT_TRUE(replaceFileAtomically(tmp / "a/b/c.dbf", "c").isOk());
    ASSERT_TRUE(replaceFileAtomically(tmp / "d.ini", "d").isOk());
    ASSERT_EQ(::symlink("/nonexistent", (tmp / "link").c_str()), 0); // not followed
    EXPECT_TRUE(syncTree(tmp.path()).isOk());
    // Three folders are synced: the failure of any of them is the tree's.
    for (int nth = 1; nth <= 3; ++nth) {
        failNthOperation(FaultPoint::Sync, nth);
        EXPECT_EQ(syncTree(tmp.path()).kind(), Status::Kind::IOError) << nth;
        clearFaults();
    }
    EXPECT_FALSE(syncTree(tmp / "missing").isOk());
}

TEST(FileSystemTest, FailedCopyLeavesTargetAlone)
{
    TempFolder tmp;
    ASSERT_TRUE(replaceFileAtomically(tmp / "a", "source").isOk());
    ASSERT_TRUE(replaceFileAtomically(tmp / "b", "target").isOk());
    failNthOperation(FaultPoint::Rename, 1);
    EXPECT_FALSE(copyFile(tmp / "a", tmp / "b").isOk());
    clearFaults();
    EXPECT_EQ(*readWholeFile(tmp / "b"), "target");
    EXPECT_EQ(names(listFolder(tmp.path())), (std::vector<std::string>{"a", "b"}));
}

TEST(FileSystemTest, ReplaceKeepsPermissions)
{
    TempFolder tmp;
    ASSERT_TRUE(replaceFileAtomically(tmp / "ustawienia.ini", "a=1").isOk());
    ASSERT_EQ(::chmod((tmp / "ustawienia.ini").c_str(), 0600), 0);
    ASSERT_TRUE(replaceFileAtomically(tmp / "ustawienia.ini", "a=2").isOk());
    struct stat st;
    ASSERT_EQ(::stat((tmp / "ustawienia.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(*readWholeFile(tmp / "ustawienia.ini"), "a=2");
}

} // namespace
} // namespace zv::os
