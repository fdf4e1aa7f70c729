// Named network sections hold between processes that share the data root,
// whatever their temporary folders and wherever they see the share.
#include "platform/db/SekcjaSieciowa.h"

#include "platform/os/File.h"

#include "TestDir.h"
#include "platform/runtime/Session.h"
#include "support/OtherWorkstation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace zv {
namespace {

using test::TestDir;
using testing::OtherWorkstation;
namespace fs = std::filesystem;

constexpr const char *kYearChange = "Zmiana roku księgowego";

class SekcjaSieciowaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        fs::create_directories(dir / "serwer/Dane");
        fs::create_directories(dir / "tmp-a");
        fs::create_directories(dir / "tmp-b");
        // The second computer mounts the same share under another path.
        fs::create_directory_symlink(dir / "serwer", dir / "udzial");
        globals().declare("KatalogKorzenia", root);
    }
    TestDir dir;
    const std::string root = dir / "serwer/Dane/";
    const std::string otherPath = dir / "udzial/Dane/";
};

TEST_F(SekcjaSieciowaTest, HeldOnAnotherWorkstationIsRefusedUntilLeft)
{
    ::setenv("TMPDIR", (dir / "tmp-a").c_str(), 1);
    OtherWorkstation other(otherPath, dir / "tmp-b", kYearChange);
    ASSERT_TRUE(other.entered());
    EXPECT_TRUE(fs::exists(root + SEKCJASIECIOWA::kPlik));
    EXPECT_FALSE(SEKCJASIECIOWA::wejdz(kYearChange, false));
    // The name compares without regard to letter case.
    EXPECT_FALSE(SEKCJASIECIOWA::wejdz("ZMIANA ROKU KSIĘGOWEGO", false));
    // Another section is free.
    EXPECT_TRUE(SEKCJASIECIOWA::wejdz("Przywracanie stanów magazynowych na podstawie dokumentów", false));
    SEKCJASIECIOWA::opusc("Przywracanie stanów magazynowych na podstawie dokumentów");
    EXPECT_EQ(other.leave(), 0);
    EXPECT_TRUE(SEKCJASIECIOWA::wejdz(kYearChange, false));
    SEKCJASIECIOWA::opusc(kYearChange);
    ::unsetenv("TMPDIR");
}

TEST_F(SekcjaSieciowaTest, EnteringAgainCountsUntilLeftAsOften)
{
    ASSERT_TRUE(SEKCJASIECIOWA::wejdz(kYearChange, false));
    {
        Sekcja inner(kYearChange, std::chrono::milliseconds{0});
        EXPECT_TRUE(inner.held());
    }
    // Still held after the inner scope left once.
    {
        OtherWorkstation other(otherPath, dir / "tmp-b", kYearChange);
        EXPECT_FALSE(other.entered());
    }
    SEKCJASIECIOWA::opusc(kYearChange);
    OtherWorkstation other(otherPath, dir / "tmp-b", kYearChange);
    EXPECT_TRUE(other.entered());
}

TEST_F(SekcjaSieciowaTest, WaitingEntryGetsTheSectionWhenTheHolderLeaves)
{
    OtherWorkstation other(otherPath, dir / "tmp-b", kYearChange);
    ASSERT_TRUE(other.entered());
    const auto start = std::chrono::steady_clock::now();
    std::thread release([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.leave();
    });
    EXPECT_TRUE(SEKCJASIECIOWA::wejdz(kYearChange, true));
    release.join();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    SEKCJASIECIOWA::opusc(kYearChange);
}

TEST_F(SekcjaSieciowaTest, WithoutADataRootNothingIsEntered)
{
    globals().set("KatalogKorzenia", std::string());
    EXPECT_FALSE(SEKCJASIECIOWA::wejdz(kYearChange, false));
    Sekcja none(kYearChange, std::chrono::milliseconds{0});
    EXPECT_FALSE(none.held());
}

// A year's removal is refused while another process works in the year
// (holds the year's shared lock), never because of this process's own.
TEST_F(SekcjaSieciowaTest, AYearWorkedInElsewhereIsNotTakenForRemoval)
{
    ASSERT_TRUE(RokWPracy::pracuj(2025));
    // Only this process works in it: taken, and given back.
    ASSERT_TRUE(RokWPracy::zajmijDoUsuniecia(2025));
    RokWPracy::zwolnij();

    // Another workstation, seeing the share under another path, works in
    // 2025; not in 2026.
    auto other = os::File::open(otherPath + SEKCJASIECIOWA::kPlik, os::OpenMode::CreateOrOpen);
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->lock(SEKCJASIECIOWA::kYearsInUse + 2025, 1, os::LockKind::Shared,
                            std::chrono::milliseconds{0}));
    const Status refused = RokWPracy::zajmijDoUsuniecia(2025);
    EXPECT_EQ(refused.kind(), Status::Kind::Busy) << refused.message();
    // This process still works in 2025: another one cannot take it either.
    EXPECT_FALSE(other->lock(SEKCJASIECIOWA::kYearsInUse + 2025, 1, os::LockKind::Exclusive,
                             std::chrono::milliseconds{0}));
    EXPECT_TRUE(RokWPracy::zajmijDoUsuniecia(2026));
    RokWPracy::zwolnij();

    // Once this process works in 2026, 2025 is the other's alone.
    ASSERT_TRUE(other->unlock(SEKCJASIECIOWA::kYearsInUse + 2025, 1));
    ASSERT_TRUE(RokWPracy::pracuj(2026));
    EXPECT_TRUE(other->lock(SEKCJASIECIOWA::kYearsInUse + 2025, 1, os::LockKind::Exclusive,
                            std::chrono::milliseconds{0}));
    EXPECT_FALSE(other->lock(SEKCJASIECIOWA::kYearsInUse + 2026, 1, os::LockKind::Exclusive,
                             std::chrono::milliseconds{0}));
}

TEST_F(SekcjaSieciowaTest, TableSectionsAreNamedInsideTheDataRoot)
{
    EXPECT_EQ(sekcjaTabeli(root + "Tabele/WSPLAC.dbf"), "Tabela TABELE/WSPLAC");
    // A catalogue's path without the extension names the same section.
    EXPECT_EQ(sekcjaTabeli(root + "Tabele/WSPLAC"), "Tabela TABELE/WSPLAC");
    EXPECT_EQ(sekcjaTabeli(root + "2026/Stvat.DBF"), "Tabela 2026/STVAT");
    EXPECT_EQ(sekcjaTabeli("/inny/ROK.dbf"), "Tabela /INNY/ROK");
}

} // namespace
} // namespace zv
