// A restore is whole or nothing: whichever step a failure or a crash stops,
// the data root ends with all of its old files or all of the new ones.
#include "platform/libs/appframe/RestoreJournal.h"
#include "platform/os/FaultInjection.h"

#include "support/Files.h"
#include "support/TempFolder.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

using namespace zv;
namespace fs = std::filesystem;

namespace {

using zv::testing::writeFile;

// Every file under the folder with its contents, the journal left out.
std::map<std::string, std::string> filesOf(const fs::path &folder)
{
    std::map<std::string, std::string> out;
    if (!fs::exists(folder))
        return out;
    for (const auto &entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().filename() == RestoreJournal::kFileName)
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        out[fs::relative(entry.path(), folder).generic_string()] = text.str();
    }
    return out;
}

class RestoreJournalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(root / "Kontrola.dbf", "kontrola");
        writeFile(root / "Opcje.ini", "stare opcje");
        writeFile(root / "2025" / "FIRMA.dbf", "stara firma");
        writeFile(root / "Dokumenty" / "faktura.pdf", "stary dokument");
        writeFile(journal.staging() + "/Opcje.ini", "nowe opcje");
        writeFile(journal.staging() + "/2026/FIRMA.dbf", "nowa firma");
        writeFile(journal.staging() + "/Kontrola.dbf", "kontrola z kopii");
        oldFiles = filesOf(root);
    }
    void TearDown() override { os::clearFaults(); }

    // The root once the new files are in: the control table stays ours.
    std::map<std::string, std::string> newFiles() const
    {
        return {{"2026/FIRMA.dbf", "nowa firma"}, {"Kontrola.dbf", "kontrola"}, {"Opcje.ini", "nowe opcje"}};
    }

    zv::testing::TempFolder tmp{"zv-restore"};
    fs::path root = tmp.fsPath() / "Dane";
    RestoreJournal journal{root.string() + "/"};
    std::map<std::string, std::string> oldFiles;
    const std::vector<std::string> kept{"Kontrola.dbf"};
};

TEST_F(RestoreJournalTest, StepsReplaceTheOldFilesWholeAndTidyUp)
{
    ASSERT_TRUE(journal.moveOldAside(kept));
    ASSERT_TRUE(journal.moveNewIn());
    ASSERT_TRUE(journal.clear());
    EXPECT_EQ(filesOf(root), newFiles());
    EXPECT_FALSE(fs::exists(journal.staging()));
    EXPECT_FALSE(fs::exists(journal.previous()));
    EXPECT_FALSE(journal.stage());
}

TEST_F(RestoreJournalTest, EmptyFoldersMoveLikeTheRest)
{
    // An empty year folder is a year: the new one comes in, and an old one
    // comes back when the restore is undone.
    fs::create_directories(journal.staging() + "/2027");
    fs::create_directories(root / "2024");
    ASSERT_TRUE(journal.moveOldAside(kept));
    EXPECT_TRUE(fs::is_directory(journal.previous() + "/2024"));
    ASSERT_TRUE(journal.moveNewIn());
    EXPECT_TRUE(fs::is_directory(root / "2027"));
    ASSERT_TRUE(journal.undo(kept));
    EXPECT_TRUE(fs::is_directory(root / "2024"));
    EXPECT_EQ(filesOf(root), oldFiles);
}

TEST_F(RestoreJournalTest, AFileThatCannotMoveUndoesTheRestore)
{
    // Each rename of either step in turn fails, as a file held open or on a
    // read-only disk would: the old files come back every time.
    for (int nth = 1; nth <= 8; ++nth) {
        TearDown();
        fs::remove_all(root);
        fs::remove_all(journal.previous());
        fs::remove_all(journal.staging());
        SetUp();
        os::failNthOperation(os::FaultPoint::Rename, nth + 1); // the journal's own write comes first
        Status moved = journal.moveOldAside(kept);
        if (moved)
            moved = journal.moveNewIn();
        os::clearFaults();
        if (moved)
            break; // every rename got through
        ASSERT_TRUE(journal.undo(kept)) << nth;
        EXPECT_EQ(filesOf(root), oldFiles) << nth;
        EXPECT_FALSE(fs::exists(journal.previous())) << nth;
        EXPECT_FALSE(fs::exists(journal.staging())) << nth;
        EXPECT_FALSE(journal.stage()) << nth;
    }
}

TEST_F(RestoreJournalTest, AFailedSyncNeverLetsTheJournalMoveOn)
{
    // What a stage wrote or renamed is on disk before the journal names the
    // next one: a sync that fails stops the restore there, and the start's
    // finish or undo leaves the root whole.
    int nth = 1;
    for (;; ++nth) {
        TearDown();
        fs::remove_all(root);
        fs::remove_all(journal.previous());
        fs::remove_all(journal.staging());
        SetUp();
        os::failNthOperation(os::FaultPoint::Sync, nth);
        int failedStep = 0;
        if (!journal.moveOldAside(kept))
            failedStep = 1;
        else if (!journal.moveNewIn())
            failedStep = 2;
        else if (!journal.clear())
            failedStep = 3;
        os::clearFaults();
        if (failedStep == 0)
            break;
        ASSERT_TRUE(journal.finishOrUndo().isOk()) << nth;
        const auto files = filesOf(root);
        if (failedStep == 1)
            EXPECT_EQ(files, oldFiles) << nth;
        else
            EXPECT_TRUE(files == oldFiles || files == newFiles()) << nth;
        EXPECT_FALSE(fs::exists(journal.staging())) << nth;
        EXPECT_FALSE(fs::exists(journal.previous())) << nth;
    }
    // The unpacked files, both moves and the journal's own writes were synced.
    EXPECT_GT(nth, 10);
}

TEST_F(RestoreJournalTest, TheNextStartFinishesOrUndoesWhatACrashCut)
{
    struct Case {
        const char *cut;
        std::function<void(RestoreJournal &)> steps;
        RestoreJournal::Outcome outcome;
        bool oldKept;
    };
    const std::vector<Case> cases = {
        {"before unpacking", [](RestoreJournal &j) { fs::remove_all(j.staging()); },
         RestoreJournal::Outcome::Nothing, true},
        // The root was never touched, but the restore the user started did
        // not happen: the start says so.
        {"while unpacking", [](RestoreJournal &) {}, RestoreJournal::Outcome::Discarded, true},
        {"while moving the old files aside",
         [this](RestoreJournal &j) {
             os::failNthOperation(os::FaultPoint::Rename, 3);
             (void)j.moveOldAside(kept);
         },
         RestoreJournal::Outcome::Undone, true},
        {"while moving the new files in",
         [this](RestoreJournal &j) {
             ASSERT_TRUE(j.moveOldAside(kept));
             os::failNthOperation(os::FaultPoint::Rename, 3);
             (void)j.moveNewIn();
         },
         RestoreJournal::Outcome::Finished, false},
        {"while deleting the old files",
         [this](RestoreJournal &j) {
             ASSERT_TRUE(j.moveOldAside(kept));
             ASSERT_TRUE(j.moveNewIn());
             ASSERT_TRUE(j.record(RestoreJournal::Stage::Clearing));
         },
         RestoreJournal::Outcome::Finished, false},
    };
    for (const Case &c : cases) {
        fs::remove_all(root);
        fs::remove_all(journal.previous());
        fs::remove_all(journal.staging());
        SetUp();
        c.steps(journal);
        os::clearFaults();

        RestoreJournal atStart(root.string());
        Result<RestoreJournal::Outcome> outcome = atStart.finishOrUndo();
        ASSERT_TRUE(outcome) << c.cut << ": " << outcome.status().toString();
        EXPECT_EQ(*outcome, c.outcome) << c.cut;
        EXPECT_EQ(filesOf(root), c.oldKept ? oldFiles : newFiles()) << c.cut;
        EXPECT_FALSE(fs::exists(journal.previous())) << c.cut;
        EXPECT_FALSE(fs::exists(journal.staging())) << c.cut;
        EXPECT_FALSE(atStart.stage()) << c.cut;
    }
}

// A restore whose tables an SQL server keeps: the server takes them from the
// new files before the old ones go. Wherever a crash cuts it, the start
// leaves the files and the server both old or both new; a server that
// cannot be reached keeps the journal for the start after.
TEST_F(RestoreJournalTest, TheServerTakesTheRestoredTablesAtTheNextStartWhereverACrashCut)
{
    const std::vector<std::string> tables{"FIRMA", "KLIENT"};
    // The server's copy of FIRMA; a send copies the root's file there.
    std::string server;
    std::vector<std::string> sentTables;
    bool down = false;
    const RestoreJournal::Send send = [&](const std::vector<std::string> &names) {
        if (down)
            return Status::ioError("serwer nie odpowiada");
        sentTables = names;
        server = filesOf(root)["2026/FIRMA.dbf"];
        return Status::ok();
    };
    struct Case {
        const char *cut;
        std::function<void(RestoreJournal &)> steps;
        RestoreJournal::Outcome atStart; // of finishOrUndo
        bool sentAgain;                  // finishOnServer sends the tables
        bool oldKept;
    };
    const std::vector<Case> cases = {
        {"before the journal named the tables",
         [this](RestoreJournal &j) { ASSERT_TRUE(j.moveOldAside(kept)); }, RestoreJournal::Outcome::Undone,
         false, true},
        {"while moving the new files in, the tables named",
         [&](RestoreJournal &j) {
             ASSERT_TRUE(j.moveOldAside(kept));
             os::failNthOperation(os::FaultPoint::Rename, 3);
             (void)j.moveNewIn(tables);
         },
         RestoreJournal::Outcome::AwaitingServer, true, false},
        {"while the server took them, before its commit",
         [&](RestoreJournal &j) {
             ASSERT_TRUE(j.moveOldAside(kept));
             ASSERT_TRUE(j.moveNewIn(tables));
         },
         RestoreJournal::Outcome::AwaitingServer, true, false},
        {"after the server's commit, before the old files went",
         [&](RestoreJournal &j) {
             ASSERT_TRUE(j.moveOldAside(kept));
             ASSERT_TRUE(j.moveNewIn(tables));
             server = "nowa firma";
         },
         RestoreJournal::Outcome::AwaitingServer, true, false},
        {"while deleting the old files",
         [&](RestoreJournal &j) {
             ASSERT_TRUE(j.moveOldAside(kept));
             ASSERT_TRUE(j.moveNewIn(tables));
             server = "nowa firma";
             ASSERT_TRUE(j.record(RestoreJournal::Stage::Clearing));
         },
         RestoreJournal::Outcome::Finished, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cut);
        fs::remove_all(root);
        fs::remove_all(journal.previous());
        fs::remove_all(journal.staging());
        SetUp();
        server = "stara firma";
        sentTables.clear();
        c.steps(journal);
        os::clearFaults();

        RestoreJournal atStart(root.string());
        Result<RestoreJournal::Outcome> outcome = atStart.finishOrUndo();
        ASSERT_TRUE(outcome) << outcome.status().toString();
        EXPECT_EQ(*outcome, c.atStart);
        EXPECT_EQ(filesOf(root), c.oldKept ? oldFiles : newFiles());
        if (c.sentAgain) {
            // Until the server has them, the journal stays as it was.
            EXPECT_EQ(atStart.stage(), RestoreJournal::Stage::MovingNewIn);
            EXPECT_EQ(atStart.serverTables(), tables);
            down = true;
            Result<RestoreJournal::Outcome> refused = atStart.finishOnServer(send);
            down = false;
            ASSERT_FALSE(refused);
            EXPECT_EQ(refused.status().message(),
                      "dane kopii nie zostały przesłane na serwer SQL (serwer nie odpowiada)");
            EXPECT_EQ(atStart.serverTables(), tables);
            EXPECT_EQ(filesOf(root), newFiles());
            EXPECT_TRUE(sentTables.empty());
        }
        Result<RestoreJournal::Outcome> onServer = atStart.finishOnServer(send);
        ASSERT_TRUE(onServer) << onServer.status().toString();
        EXPECT_EQ(*onServer,
                  c.sentAgain ? RestoreJournal::Outcome::Finished : RestoreJournal::Outcome::Nothing);
        EXPECT_EQ(sentTables, c.sentAgain ? tables : std::vector<std::string>{});
        // The files and the server hold the same company.
        EXPECT_EQ(filesOf(root), c.oldKept ? oldFiles : newFiles());
        EXPECT_EQ(server, c.oldKept ? "stara firma" : "nowa firma");
        EXPECT_FALSE(fs::exists(journal.previous()));
        EXPECT_FALSE(fs::exists(journal.staging()));
        EXPECT_FALSE(atStart.stage());
    }
}

// A restore that cannot go on is told in the user's words, naming the
// folder and the file, with the system's reason where there is one.
TEST_F(RestoreJournalTest, AFailureNamesTheFolderTheFileAndTheReason)
{
    const std::string previous = journal.previous();
    const std::string dataRoot = root.string();
    struct Case {
        const char *name;
        std::function<Status()> fails;
        std::string told;
    };
    const std::vector<Case> cases = {
        // A file of an old one's name appeared in the root meanwhile: the
        // old one stays aside.
        {"an old file meets one of its name",
         [&] {
             EXPECT_TRUE(journal.moveOldAside(kept));
             writeFile(root / "Dokumenty" / "faktura.pdf", "obcy");
             return journal.undo(kept);
         },
         "nie można przenieść pliku Dokumenty/faktura.pdf z folderu " + previous + " z powrotem do folderu " +
             dataRoot + ": jest tam już plik o tej nazwie"},
        {"a stage it does not know", [&] { return journal.record(static_cast<RestoreJournal::Stage>(7)); },
         journal.path() + ": nieznany etap przywracania"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        fs::remove_all(previous);
        fs::remove_all(journal.staging());
        SetUp();
        const Status failed = c.fails();
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.message(), c.told);
    }
}

// Old files that cannot be deleted (a folder the user may not write) are
// told by the folder, the first file left and the system's reason.
TEST_F(RestoreJournalTest, AnUndeletableOldFileIsToldWithItsReason)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the administrator may delete any file";
    ASSERT_TRUE(journal.moveOldAside(kept));
    ASSERT_TRUE(journal.moveNewIn());
    const fs::path locked = fs::path(journal.previous()) / "2025";
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const Status cleared = journal.clear();
    fs::permissions(locked, fs::perms::owner_all);
    ASSERT_FALSE(cleared);
    EXPECT_EQ(cleared.message(), "nie można usunąć folderu " + journal.previous() + ": " + locked.string() +
                                     "/FIRMA.dbf: nie można usunąć pliku: brak uprawnień do pliku");
}

} // namespace
