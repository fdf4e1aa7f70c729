#include "platform/os/Path.h"

#include "platform/os/File.h"
#include "platform/os/FileSystem.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace zv::os {
namespace {

using zv::testing::TempFolder;

// A change made in the folder, then a name looked up ignoring case: the path
// it resolves to and whether that exists.
struct LookupStep {
    const char *what;
    std::function<void()> change;
    const char *given, *expected;
    bool exists;
};

template <std::size_t N>
void followSteps(const TempFolder &tmp, const LookupStep (&steps)[N])
{
    for (const LookupStep &s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        bool exists = !s.exists;
        EXPECT_EQ(resolvePath(tmp / s.given, exists), tmp / s.expected);
        EXPECT_EQ(exists, s.exists);
    }
}

TEST(MaskTest, MatchesLikeXbase)
{
    struct Case {
        const char *mask;
        const char *name;
        bool matches;
    };
    const Case cases[] = {
        {"*.ntx", "FIRMY.NTX", true},
        {"*.ntx", "firmy.ntx", true},
        {"*.ntx", "firmy.ntx.bak", false},
        {"*.ntx", "firmy.dbf", false},
        {"TEMP-*", "temp-0001.dbf", true},
        {"TEMP-*", "TEMP-", true},
        {"TEMP-*", "XTEMP-1", false},
        {"?", "a", true},
        {"?", "ą", true},
        {"?", "ab", false},
        {"?", "", false},
        {"*.*", "README", true},
        {"*.*", "a.b", true},
        {"*", "", true},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"r??.dbf", "R01.DBF", true},
        {"r??.dbf", "R1.DBF", false},
        {"ZAŻÓŁĆ.*", "zażółć.txt", true},
        {"Baza Danych", "baza danych", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(matchesMask(c.mask, c.name), c.matches) << c.mask << " vs " << c.name;
}

TEST(PathTest, FoldsPolishAndLatinLetters)
{
    EXPECT_EQ(foldCase("ĄĆĘŁŃÓŚŹŻ ABC"), "ąćęłńóśźż abc");
    EXPECT_TRUE(sameNameIgnoringCase("Baza Danych", "BAZA danych"));
    EXPECT_FALSE(sameNameIgnoringCase("Baza", "Baza "));
    EXPECT_FALSE(sameNameIgnoringCase("l", "ł"));
}

TEST(PathTest, TextHelpers)
{
    EXPECT_EQ(joinPath("a/b", "c"), "a/b/c");
    EXPECT_EQ(joinPath("a/b/", "/c"), "a/b/c");
    EXPECT_EQ(joinPath("", "c"), "c");
    EXPECT_EQ(parentPath("a/b/c"), "a/b");
    EXPECT_EQ(parentPath("c"), ".");
    EXPECT_EQ(parentPath("/c"), "/");
    EXPECT_EQ(baseName("a/b/c.dbf"), "c.dbf");
    EXPECT_EQ(baseName("a/b/"), "b");
}

TEST(PathTest, ResolvesEveryComponentIgnoringCase)
{
    TempFolder tmp;
    ASSERT_TRUE(makeFolders(tmp / "Dane/Baza Danych/2024").isOk());
    ASSERT_TRUE(replaceFileAtomically(tmp / "Dane/Baza Danych/2024/KONTROLA.DBF", "x").isOk());

    struct Case {
        const char *given;
        const char *expected;
        bool exists;
    };
    const Case cases[] = {
        {"Dane/Baza Danych/2024/KONTROLA.DBF", "Dane/Baza Danych/2024/KONTROLA.DBF", true},
        {"dane/baza danych/2024/kontrola.dbf", "Dane/Baza Danych/2024/KONTROLA.DBF", true},
        {"DANE/Baza danych/2024/Kontrola.Dbf", "Dane/Baza Danych/2024/KONTROLA.DBF", true},
        {"dane/Baza danych/2025/Nowy.dbf", "Dane/Baza Danych/2025/Nowy.dbf", false},
        {"DANE/baza DANYCH/2024/brak.dbf", "Dane/Baza Danych/2024/brak.dbf", false},
        {"dane//./baza danych/2024", "Dane/./Baza Danych/2024", true},
    };
    for (const auto &c : cases) {
        bool exists = false;
        EXPECT_EQ(resolvePath(tmp / c.given, exists), tmp / c.expected) << c.given;
        EXPECT_EQ(exists, c.exists) << c.given;
    }
}

TEST(PathTest, TwoSpellingsOnDiskPreferExactThenFirst)
{
    TempFolder tmp;
    // Two spellings side by side, as a copy from another system may leave.
    ASSERT_EQ(::mkdir((tmp / "Baza danych").c_str(), 0777), 0);
    ASSERT_EQ(::mkdir((tmp / "Baza Danych").c_str(), 0777), 0);
    EXPECT_EQ(resolvePath(tmp / "Baza danych"), tmp / "Baza danych");
    EXPECT_EQ(resolvePath(tmp / "Baza Danych"), tmp / "Baza Danych");
    // Neither spelled as given: the first in byte order, every time.
    EXPECT_EQ(resolvePath(tmp / "BAZA DANYCH"), tmp / "Baza Danych");
}

TEST(PathTest, CreatingThroughAnotherSpellingReusesTheFolder)
{
    TempFolder tmp;
    ASSERT_TRUE(makeFolder(tmp / "Baza Danych").isOk());
    ASSERT_TRUE(replaceFileAtomically(tmp / "baza danych/Firmy.dbf", "abc").isOk());
    EXPECT_TRUE(fileExists(tmp / "Baza Danych/Firmy.dbf"));
    EXPECT_FALSE(folderExists(tmp / "baza danych") && !folderExists(tmp / "Baza Danych"));
    auto listed = listFolder(tmp.path());
    ASSERT_TRUE(listed.isOk());
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->front().name, "Baza Danych");

    // Writing again through an upper-case name replaces the same file.
    ASSERT_TRUE(replaceFileAtomically(tmp / "BAZA DANYCH/FIRMY.DBF", "new").isOk());
    auto files = listFolder(tmp / "Baza Danych");
    ASSERT_TRUE(files.isOk());
    ASSERT_EQ(files->size(), 1u);
    EXPECT_EQ(files->front().name, "Firmy.dbf");
    EXPECT_EQ(*readWholeFile(tmp / "Baza Danych/Firmy.dbf"), "new");
}

TEST(PathTest, RenamedFolderIsFoundAgain)
{
    // A folder's listing is remembered only while its stamp stays, so a
    // rename by another process never leaves a stale spelling behind.
    TempFolder tmp;
    ASSERT_TRUE(makeFolder(tmp / "Archiwum").isOk());
    EXPECT_EQ(resolvePath(tmp / "ARCHIWUM"), tmp / "Archiwum");
    ASSERT_TRUE(renamePath(tmp / "archiwum", tmp / "ARCHIWUM.OLD").isOk());
    ASSERT_TRUE(makeFolder(tmp / "archiwum").isOk());
    EXPECT_EQ(resolvePath(tmp / "ARCHIWUM"), tmp / "archiwum");
}

// A folder left alone for a while has its listing kept; whatever changes
// in it afterwards (a new file, a rename, a removal) is seen at once.
TEST(PathTest, KeptListingFollowsTheFolder)
{
    TempFolder tmp;
    ASSERT_TRUE(makeFolder(tmp / "Dane").isOk());
    ASSERT_TRUE(replaceFileAtomically(tmp / "Dane/Firma.DBF", "x").isOk());
    // Older than any time stamp's granularity: from now on its listing is kept.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const LookupStep steps[] = {
        {"as it was", [] {}, "Dane/FIRMA.dbf", "Dane/Firma.DBF", true},
        {"a missing name", [] {}, "Dane/FIRMA.cpg", "Dane/FIRMA.cpg", false},
        {"a file added", [&] { ASSERT_TRUE(replaceFileAtomically(tmp / "Dane/Firma.CPG", "852").isOk()); },
         "Dane/firma.cpg", "Dane/Firma.CPG", true},
        {"a file renamed",
         [&] { ASSERT_TRUE(renamePath(tmp / "Dane/Firma.DBF", tmp / "Dane/Stara.Dbf").isOk()); },
         "Dane/STARA.DBF", "Dane/Stara.Dbf", true},
        {"the old name gone", [] {}, "Dane/FIRMA.DBF", "Dane/FIRMA.DBF", false},
        {"a file removed", [&] { ASSERT_TRUE(removeFile(tmp / "Dane/Firma.CPG").isOk()); }, "Dane/FIRMA.cpg",
         "Dane/FIRMA.cpg", false},
    };
    followSteps(tmp, steps);
}

// In a folder this process alone writes, the listing is kept however
// recently the folder changed and follows what the file layer does there;
// a change made some other way is seen when it moves the folder's stamps.
TEST(PathTest, AnOwnFolderFollowsTheWritesWithoutWaiting)
{
    TempFolder tmp;
    markOwnFolder(tmp.path());
    EXPECT_TRUE(isOwnFolder(tmp / "Dane"));
    EXPECT_FALSE(isOwnFolder(tmp.path() + "-obok"));
    ASSERT_TRUE(makeFolder(tmp / "Dane").isOk());
    auto otherWriter = [&](const char *name) {
        std::ofstream(tmp / name) << "x";
        const std::filesystem::path folder = tmp / "Dane";
        std::filesystem::last_write_time(folder,
                                         std::filesystem::last_write_time(folder) + std::chrono::seconds(5));
    };
    const LookupStep steps[] = {
        {"a file written",
         [&] { ASSERT_TRUE(replaceFileAtomically(tmp / "Dane/Druk 1.PDF", "%PDF").isOk()); },
         "Dane/druk 1.pdf", "Dane/Druk 1.PDF", true},
        {"a missing name", [] {}, "Dane/DRUK 2.pdf", "Dane/DRUK 2.pdf", false},
        {"a file created", [&] { ASSERT_TRUE(File::open(tmp / "Dane/Druk 2.pdf", OpenMode::CreateNew)); },
         "Dane/DRUK 2.PDF", "Dane/Druk 2.pdf", true},
        {"a file renamed",
         [&] { ASSERT_TRUE(renamePath(tmp / "Dane/Druk 1.PDF", tmp / "Dane/Stary.pdf").isOk()); },
         "Dane/STARY.PDF", "Dane/Stary.pdf", true},
        {"the old name gone", [] {}, "Dane/druk 1.pdf", "Dane/druk 1.pdf", false},
        {"a file removed", [&] { ASSERT_TRUE(removeFile(tmp / "Dane/Druk 2.pdf").isOk()); },
         "Dane/druk 2.PDF", "Dane/druk 2.PDF", false},
        {"a folder made", [&] { ASSERT_TRUE(makeFolders(tmp / "Dane/Wydruki/1").isOk()); }, "Dane/WYDRUKI/1",
         "Dane/Wydruki/1", true},
        {"another writer's spelling first in byte order", [&] { otherWriter("Dane/STARY.pdf"); },
         "Dane/stary.PDF", "Dane/STARY.pdf", true},
        {"that spelling removed", [&] { ASSERT_TRUE(removeFile(tmp / "Dane/STARY.pdf").isOk()); },
         "Dane/stary.PDF", "Dane/Stary.pdf", true},
    };
    followSteps(tmp, steps);
}

} // namespace
} // namespace zv::os
