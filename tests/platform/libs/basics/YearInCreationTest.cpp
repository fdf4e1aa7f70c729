#include "platform/libs/basics/YearInCreation.h"

#include "platform/db/SekcjaSieciowa.h"
#include "platform/libs/basics/DaneRoczne.h"
#include "platform/os/File.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using namespace zv;
namespace fs = std::filesystem;

namespace {

// The year's creation lock taken on a handle of its own, as another
// workstation takes it: the locks belong to their handle.
Result<os::File> lockElsewhere(const fs::path &yearFolder)
{
    auto file = os::File::open((yearFolder.parent_path() / SEKCJASIECIOWA::kPlik).string(),
                               os::OpenMode::CreateOrOpen);
    if (!file)
        return file.status();
    const uint64_t year = std::stoul(yearFolder.filename().string());
    if (Status locked = file->lock(SEKCJASIECIOWA::kYearLocks + year, 1, os::LockKind::Exclusive); !locked)
        return locked;
    return file;
}

} // namespace

// What a year folder holds and who holds its creation lock decide whether
// the year is offered and whether a start removes it. A second handle on
// the sections file stands for another workstation.
TEST(YearInCreation, AYearIsOfferedWhenWholeAndRemovedOnlyWhenItsMakerIsGone)
{
    enum class Holder { None, Elsewhere, Here };
    const struct Case {
        const char *what;
        std::vector<std::string> files;
        Holder holder;
        bool offered, removed;
    } cases[] = {
        {"whole", {"FIRMA.dbf"}, Holder::None, true, false},
        {"whole, its lock held elsewhere (a removal looking at it)",
         {"FIRMA.dbf"},
         Holder::Elsewhere,
         true,
         false},
        {"empty: the database run makes its tables", {}, Holder::None, true, false},
        {"empty, just made elsewhere and about to be marked", {}, Holder::Elsewhere, false, false},
        {"marked, its maker gone", {kYearInCreationMark, "FIRMA.dbf"}, Holder::None, false, true},
        {"marked, being made elsewhere", {kYearInCreationMark, "FIRMA.dbf"}, Holder::Elsewhere, false, false},
        {"marked, being made here", {kYearInCreationMark, "FIRMA.dbf"}, Holder::Here, true, false},
        {"cut before its mark, its maker gone",
         {std::string(".") + kYearInCreationMark + ".tmp-4242-0"},
         Holder::None,
         false,
         true},
        {"cut before its mark, being made elsewhere",
         {std::string(".") + kYearInCreationMark + ".tmp-4242-0"},
         Holder::Elsewhere,
         false,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        zv::testing::TempFolder tmp{"year-in-creation"};
        const fs::path root = tmp.fsPath() / "Dane";
        const fs::path year = root / "2026";
        fs::create_directories(year);
        fs::create_directories(root / "2025");
        std::ofstream(root / "2025" / "FIRMA.dbf") << "x";
        for (const std::string &name : c.files)
            std::ofstream(year / name) << "x";
        std::optional<os::File> elsewhere;
        if (c.holder == Holder::Elsewhere) {
            auto lock = lockElsewhere(year);
            ASSERT_TRUE(lock.isOk()) << lock.status().message();
            elsewhere = std::move(*lock);
        } else if (c.holder == Holder::Here) {
            ASSERT_TRUE(claimYearCreation(year.string()).isOk());
        }

        const std::vector<int> offered = DaneRoczne(root.string()).dostepneLata();
        EXPECT_EQ(std::count(offered.begin(), offered.end(), 2026), c.offered ? 1 : 0);
        EXPECT_EQ(DaneRoczne(root.string()).yearFolders(), (std::vector<int>{2025, 2026}));
        EXPECT_EQ(yearBeingMadeElsewhere(year.string()), c.holder == Holder::Elsewhere);

        std::vector<int> failed;
        EXPECT_EQ(removeHalfMadeYears(root.string(), failed),
                  c.removed ? std::vector<int>{2026} : std::vector<int>{});
        EXPECT_TRUE(failed.empty());
        EXPECT_EQ(fs::exists(year), !c.removed);
        EXPECT_TRUE(fs::exists(root / "2025" / "FIRMA.dbf"));
        releaseYearCreation(year.string());
    }
}

// The creation lock is this process's from its claim until the year is
// whole: another claim is refused meanwhile, and taken once it is let go.
TEST(YearInCreation, TheCreationLockIsHeldFromTheClaimUntilTheYearIsWhole)
{
    zv::testing::TempFolder tmp{"year-claim"};
    const fs::path year = tmp.fsPath() / "2026";
    ASSERT_TRUE(claimYearCreation(year.string()).isOk());
    EXPECT_TRUE(claimYearCreation(year.string()).isOk()); // held here already
    EXPECT_TRUE(makingYear(year.string()));
    const auto elsewhere = [&] { return lockElsewhere(year); };
    auto refused = elsewhere();
    ASSERT_FALSE(refused.isOk());
    EXPECT_EQ(refused.status().kind(), Status::Kind::Busy);

    fs::create_directories(year);
    ASSERT_TRUE(markYearInCreation(year.string()).isOk());
    EXPECT_TRUE(isWholeYear(year.string()));
    ASSERT_TRUE(unmarkYearInCreation(year.string()).isOk());
    EXPECT_FALSE(makingYear(year.string()));
    EXPECT_TRUE(elsewhere().isOk());
}

// A year's removal cut short leaves its folder under the marked name, which
// no year is listed by; finishing removes exactly those folders.
TEST(YearInCreation, RemovalsCutShortAreFinished)
{
    zv::testing::TempFolder tmp{"year-removal"};
    const std::string root = tmp.fsPath().string();
    const fs::path marked = yearInRemovalFolder(root, 2024);
    EXPECT_EQ(marked, tmp.fsPath() / ".usuwanie-roku-2024");
    fs::create_directories(marked / "sub");
    std::ofstream(marked / "FIRMA.dbf") << "x";
    std::ofstream(marked / "sub" / "a.txt") << "x";
    fs::create_directories(tmp.fsPath() / "2025");
    fs::create_directories(tmp.fsPath() / ".usuwanie-roku-abcd");
    EXPECT_EQ(DaneRoczne(root).dostepneLata(), std::vector<int>{2025});

    std::vector<int> failed;
    EXPECT_EQ(finishYearRemovals(root, failed), std::vector<int>{2024});
    EXPECT_TRUE(failed.empty());
    EXPECT_FALSE(fs::exists(marked));
    EXPECT_TRUE(fs::exists(tmp.fsPath() / "2025"));
    EXPECT_TRUE(fs::exists(tmp.fsPath() / ".usuwanie-roku-abcd"));
    EXPECT_TRUE(finishYearRemovals(root, failed).empty());
}

// A year folder takes its name with its mark already in it, so a power cut
// never leaves it unmarked; a creator that died before the rename leaves
// its folder under a name no year is listed by, which the next start
// removes unless another process is making that year right now.
TEST(YearInCreation, TheYearFolderTakesItsNameMarked)
{
    zv::testing::TempFolder tmp{"year-marked-folder"};
    const fs::path root = tmp.fsPath() / "Dane";
    const fs::path year = root / "2026";
    const fs::path unfinished = root / ".tworzenie-roku-2026";
    fs::create_directories(unfinished);
    std::ofstream(unfinished / kYearInCreationMark) << "x";
    ASSERT_TRUE(claimYearCreation(year.string()).isOk());
    ASSERT_TRUE(makeMarkedYearFolder(year.string()).isOk()); // over a leftover
    EXPECT_TRUE(fs::exists(year / kYearInCreationMark));
    EXPECT_FALSE(fs::exists(unfinished));
    EXPECT_EQ(DaneRoczne(root.string()).yearFolders(), std::vector<int>{2026});
    ASSERT_TRUE(unmarkYearInCreation(year.string()).isOk());

    for (const bool elsewhere : {true, false}) {
        SCOPED_TRACE(elsewhere ? "being made elsewhere" : "its maker gone");
        fs::create_directories(root / ".tworzenie-roku-2027");
        std::ofstream(root / ".tworzenie-roku-2027" / kYearInCreationMark) << "x";
        std::optional<os::File> held;
        if (elsewhere) {
            auto lock = lockElsewhere(root / "2027");
            ASSERT_TRUE(lock.isOk()) << lock.status().message();
            held = std::move(*lock);
        }
        std::vector<int> failed;
        EXPECT_EQ(removeHalfMadeYears(root.string(), failed),
                  elsewhere ? std::vector<int>{} : std::vector<int>{2027});
        EXPECT_TRUE(failed.empty());
        EXPECT_EQ(fs::exists(root / ".tworzenie-roku-2027"), elsewhere);
        EXPECT_TRUE(fs::exists(year));
    }
}
