// A save of an existing record, or a deletion from a list, is on the disk
// before the program shows it done: in the file layer's record of a
// scripted run (ZV_FILE_JOURNAL), the changed table is synced after its
// last write and before the next line the user is shown, and synced once,
// not once per record.
#include "FaultHarness.h"
#include "Workstations.h"

#include "support/FileJournal.h"

#include <gtest/gtest.h>

#include <set>

using namespace zv;
using namespace zv::e2e;
using namespace zv::e2e::faults;
namespace fs = std::filesystem;

namespace {

struct SaveCase {
    std::string name;
    std::string prepare; // from the main window, before the recorded run (empty: nothing)
    std::string save;    // from the main window, through the editor's OK, back to it
    std::string table;   // the edited table's file name in the year's folder
    std::string field;   // a field the save changes
    std::string stored;  // ... and its text afterwards
};

TEST(SaveSyncE2E, AnEditIsSyncedBeforeTheSaveIsShown)
{
    const std::string partners = "press \"Właściciele i wspólnicy\"\nwindow \"Wspólnicy\"\n";
    const SaveCase cases[] = {
        {"company data", "",
         script::openCompanyEditor + "set \"Nazwa skrócona\" \"Usługi Nowe\"\npress \"OK\"\n" + kMainWindow,
         "FIRMA.dbf", "NAZWASKR", "Usługi Nowe"},
        {"a partner's data",
         partners +
             "press \"Nowy\"\nwindow \"Nowy wspólnik\"\nset \"Nazwisko\" \"Kowalska\"\n"
             "set \"Pierwsze imię\" \"Anna\"\nset \"PESEL\" \"44051401359\"\nanswer yes\n"
             "press \"OK\"\nwindow \"Wspólnicy\"\nclose\n" +
             kMainWindow,
         partners +
             "pick list 1\npress \"Edytuj\"\nwindow \"Edycja danych o wspólnikach\"\n"
             "set \"Nazwisko\" \"Nowak\"\npress \"OK\"\nwindow \"Wspólnicy\"\nclose\n" +
             kMainWindow,
         "WSPOLNIK.dbf", "NAZWISKO", "Nowak"},
        // A deletion in a list is shown at once, with no window closing.
        {"a partner deleted from the list",
         partners +
             "press \"Nowy\"\nwindow \"Nowy wspólnik\"\nset \"Nazwisko\" \"Kowalska\"\n"
             "set \"Pierwsze imię\" \"Anna\"\nset \"PESEL\" \"44051401359\"\nanswer yes\n"
             "press \"OK\"\nwindow \"Wspólnicy\"\nclose\n" +
             kMainWindow,
         partners + "pick list 1\npress \"Usuń\"\nanswer yes\nshow list\nclose\n" + kMainWindow,
         "WSPOLNIK.dbf", "NAZWISKO", "*Kowalska"},
    };
    for (const SaveCase &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder prog("save-sync", companyTemplate());
        if (!c.prepare.empty()) {
            const RunResult prepared =
                prog.run({}, "answer no\n" + kMainWindow + c.prepare + "close\n", kDayAfterFirstStart);
            ASSERT_EQ(prepared.exitCode, 0) << prepared.transcriptText();
        }
        const fs::path journal = fs::path(::testing::TempDir()) / "zv-save-sync.journal";
        fs::remove(journal);
        const RunResult r = prog.run({}, "answer no\n" + kMainWindow + c.save + "close\n",
                                     kDayAfterFirstStart, {{"ZV_FILE_JOURNAL", journal.string()}});
        ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
        const fs::path file = prog.dataRoot() / "2025" / c.table;
        EXPECT_EQ(recordTexts(file, {c.field}).front(), c.stored);

        const std::vector<zv::testing::FileChange> changes = zv::testing::readFileJournal(journal);
        fs::remove(journal);
        std::set<uint64_t> inodes; // the table's, as the run opened it
        for (const zv::testing::FileChange &e : changes)
            if ((e.op == "open" || e.op == "create") && fs::path(e.path).filename() == c.table)
                inodes.insert(e.inode);
        size_t lastWrite = changes.size();
        for (size_t i = 0; i < changes.size(); ++i)
            if (changes[i].op == "write" && inodes.contains(changes[i].inode))
                lastWrite = i;
        ASSERT_LT(lastWrite, changes.size()) << "the run wrote nothing to " << c.table;
        size_t synced = 0, syncs = 0;
        for (size_t i = 0; i < changes.size(); ++i) {
            if (changes[i].op != "sync" || !inodes.contains(changes[i].inode))
                continue;
            ++syncs;
            if (i > lastWrite && !synced)
                synced = i;
        }
        ASSERT_NE(synced, 0u) << c.table << " was never synced after its last write";
        for (size_t i = lastWrite; i < synced; ++i)
            EXPECT_NE(changes[i].op, "note") << "shown before the save was synced: " << changes[i].bytes;
        // One save, one sync of the table: none per record or per field.
        EXPECT_EQ(syncs, 1u);
    }
}

} // namespace
