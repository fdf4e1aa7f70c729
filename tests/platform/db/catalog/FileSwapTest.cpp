// A replacement of a table's files cut short at any step is finished or
// undone at recovery; a failed step leaves the old files as they were.
#include "platform/db/catalog/FileSwap.h"

#include "platform/os/FaultInjection.h"
#include "platform/os/FileSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

namespace zv {
namespace {

namespace fs = std::filesystem;

class FileSwapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("zv-fileswap-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        os::clearFaults();
        fs::remove_all(m_dir);
    }

    void put(const std::string &name, const std::string &text)
    {
        ASSERT_TRUE(os::replaceFileAtomically((m_dir / name).string(), text));
    }

    std::map<std::string, std::string> contents() const
    {
        std::map<std::string, std::string> out;
        for (const auto &e : fs::directory_iterator(m_dir))
            out[e.path().filename().string()] = *os::readWholeFile(e.path().string());
        return out;
    }

    // Old data and memo beside their new versions, as the structure update leaves them.
    FileSwap prepared()
    {
        put("firma.DBF", "old data");
        put("firma.DBT", "old memo");
        FileSwap swap(m_dir.string(), "FIRMA.swap");
        swap.newFiles = {"FIRMA.zvnew.dbf", "FIRMA.zvnew.dbt"};
        swap.renames = {{"firma.DBF", "FIRMA.zvold.dbf"},
                        {"firma.DBT", "FIRMA.zvold.dbt"},
                        {"FIRMA.zvnew.dbf", "firma.DBF"},
                        {"FIRMA.zvnew.dbt", "firma.DBT"}};
        swap.removals = {"FIRMA.zvold.dbf", "FIRMA.zvold.dbt"};
        EXPECT_TRUE(swap.beginWriting());
        put("FIRMA.zvnew.dbf", "new data");
        put("FIRMA.zvnew.dbt", "new memo");
        return swap;
    }

    const std::map<std::string, std::string> kOld = {{"firma.DBF", "old data"}, {"firma.DBT", "old memo"}};
    const std::map<std::string, std::string> kNew = {{"firma.DBF", "new data"}, {"firma.DBT", "new memo"}};
    fs::path m_dir;
};

TEST_F(FileSwapTest, CommitReplacesTheFiles)
{
    FileSwap swap = prepared();
    ASSERT_TRUE(swap.commit());
    EXPECT_EQ(contents(), kNew);
}

TEST_F(FileSwapTest, CrashAtEveryStepIsFinishedOrUndoneAtRecovery)
{
    // Steps: journal "swap", four renames, journal "cleanup", two removals, journal removal.
    for (int stop = 0; stop <= 9; ++stop) {
        SCOPED_TRACE("stopped after step " + std::to_string(stop));
        for (const auto &e : fs::directory_iterator(m_dir))
            fs::remove(e.path());
        FileSwap swap = prepared();
        swap.stopAfterSteps(stop);
        (void)swap.commit();
        ASSERT_TRUE(FileSwap::recover(m_dir.string(), "FIRMA.swap"));
        // Before the journal says "swap" the old files count; after it, the new ones.
        EXPECT_EQ(contents(), stop == 0 ? kOld : kNew);
        // A second recovery finds nothing left to do.
        ASSERT_TRUE(FileSwap::recover(m_dir.string(), "FIRMA.swap"));
        EXPECT_EQ(contents(), stop == 0 ? kOld : kNew);
    }
}

TEST_F(FileSwapTest, CrashWhileWritingNewFilesIsUndone)
{
    (void)prepared(); // the process dies before commit
    ASSERT_TRUE(FileSwap::recover(m_dir.string(), "FIRMA.swap"));
    EXPECT_EQ(contents(), kOld);
}

TEST_F(FileSwapTest, FailedStepLeavesTheOldFiles)
{
    // Rename 1 is the journal's own replacement; 2 to 5 are the swap's renames.
    for (int nth = 1; nth <= 5; ++nth) {
        SCOPED_TRACE("rename " + std::to_string(nth) + " fails");
        for (const auto &e : fs::directory_iterator(m_dir))
            fs::remove(e.path());
        FileSwap swap = prepared();
        os::failNthOperation(os::FaultPoint::Rename, nth);
        EXPECT_FALSE(swap.commit());
        os::clearFaults();
        EXPECT_EQ(contents(), kOld);
    }
}

TEST_F(FileSwapTest, DamagedJournalIsReportedAndLeftAlone)
{
    struct Case {
        const char *journal;
        const char *why; // what the message ends with
    };
    const Case cases[] = {
        {"garbage", "FIRMA.swap: plik jest uszkodzony: to nie jest dziennik wymiany plików"},
        {"zv-swap 1\nswap\nrename\tfirma.DBF\n",
         "FIRMA.swap: plik jest uszkodzony: błędny wpis \"rename\tfirma.DBF\""},
        {"zv-swap 1\nswap\nrename\tfirma.DBF\tnowa.DBF\n",
         "FIRMA.swap: plik jest uszkodzony: dziennik jest niepełny"},
        {"zv-swap 1\nswap\nrename\tfirma.DBF\t../escape\nend\n",
         "FIRMA.swap: plik jest uszkodzony: błędny wpis \"rename\tfirma.DBF\t../escape\""},
        {"zv-swap 1\nlater\nend\n", "FIRMA.swap: plik jest uszkodzony: nieznany etap wymiany"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.journal);
        put("firma.DBF", "old data");
        put("FIRMA.swap", c.journal);
        Status s = FileSwap::recover(m_dir.string(), "FIRMA.swap");
        EXPECT_EQ(s.kind(), Status::Kind::Corruption);
        EXPECT_TRUE(s.message().ends_with(c.why)) << s.message();
        EXPECT_EQ(contents().size(), 2u);
    }
}

TEST_F(FileSwapTest, NoJournalNothingToDo)
{
    put("firma.DBF", "old data");
    ASSERT_TRUE(FileSwap::recover(m_dir.string(), "FIRMA.swap"));
    EXPECT_EQ(contents(), (std::map<std::string, std::string>{{"firma.DBF", "old data"}}));
}

} // namespace
} // namespace zv
