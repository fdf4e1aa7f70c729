// The power-loss replay over the program's runs that report progress: each
// runs once with its file changes recorded; then, for a sample of the points
// where the power may go (each sync, rename, removal, folder change and
// message), the disk a cut there may leave is rebuilt in the program
// folder's place (PowerCut.h), and the user starts zv on it. Over every such
// state: nothing the run had reported done is lost, every table opens, no
// counted record is junk, no message the run or the next start gave is
// false, and the next start gets the user to work. ZV_POWER_CUT=full cuts
// at every point instead of a sample.
#include "FaultHarness.h"
#include "PowerCut.h"

#include "platform/libs/appframe/RestoreJournal.h"
#include "platform/libs/basics/YearInCreation.h"
#include "platform/os/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>

using namespace zv;
using namespace zv::e2e;
using namespace zv::e2e::faults;
using namespace zv::e2e::powercut;
namespace fs = std::filesystem;

namespace {

// Cut points drawn in each run, and the draw's seed.
constexpr size_t kCuts = 24;
constexpr uint32_t kSeed = 20261218;

// What one state's next start showed wrong.
struct Findings {
    std::vector<std::string> lost, falseMessages, stuck;
};

// A state built after a cut, and the start the user made on it.
struct State {
    ProgramFolder &prog;
    bool done = false;                     // the run had told the operation done before the cut
    const RunResult &next;                 // the next start
    const Snapshot &before;                // the guarded records before the run
    const Snapshot &after;                 // ... and after it, when it was not cut
    const Snapshot &onStateDisk;           // ... as the cut left them, before the next start
    const std::vector<std::string> &notes; // what the run had told by the cut
};

struct Scenario {
    std::string name;
    // The program folder the run starts from; the company of makeCompany
    // when empty.
    fs::path base;
    std::function<void(ProgramFolder &)> prepare = [](ProgramFolder &) {};
    Step operation;
    // The start of the line that tells the operation done.
    std::string doneNote;
    // What the user does next, seeing what the disk holds.
    std::function<Step(const ProgramFolder &)> nextStart = startWithoutQuestions;
    // The records the run must keep, or bring when done (with `done`).
    std::function<Snapshot(ProgramFolder &, std::string &why)> records = guardedTables;
    // Checks of the scenario's own.
    std::function<void(const State &, Findings &)> check = [](const State &, Findings &) {};
};

struct Figures {
    size_t entries = 0, syncs = 0, folderSyncs = 0, points = 0, states = 0;
    std::map<Keep, int> byKeep;
    long tables = 0, records = 0;
    long lost = 0, unusable = 0, junk = 0, falseMessages = 0, stuck = 0;

    std::string summary(const std::string &name) const
    {
        std::string kept;
        for (const auto &[keep, n] : byKeep)
            kept += (kept.empty() ? "" : ", ") + std::to_string(n) + " " + nameOf(keep);
        return "[power cut] " + name + ": " + std::to_string(entries) + " changes recorded (" +
               std::to_string(syncs) + " file syncs, " + std::to_string(folderSyncs) + " folder syncs), " +
               std::to_string(points) + " cut points, " + std::to_string(states) + " states built (" + kept +
               "), tables opened " + std::to_string(tables) + ", records checked " + std::to_string(records) +
               "; lost " + std::to_string(lost) + ", unusable tables " + std::to_string(unusable) +
               ", junk records " + std::to_string(junk) + ", false messages " +
               std::to_string(falseMessages) + ", stuck starts " + std::to_string(stuck);
    }
};

// Every record of a snapshot, named by its table.
std::vector<std::string> flatten(const Snapshot &snapshot)
{
    std::vector<std::string> out;
    for (const auto &[table, records] : snapshot)
        for (const std::string &record : records)
            out.push_back(table + ": " + record);
    return out;
}

bool toldBefore(const std::vector<std::string> &notes, const std::string &start)
{
    return std::any_of(notes.begin(), notes.end(),
                       [&](const std::string &n) { return n.starts_with(start); });
}

// Lines of the next start that say something failed.
std::vector<std::string> failuresTold(const RunResult &run)
{
    std::vector<std::string> out;
    for (const std::string &line : run.transcript)
        if (line.starts_with("NIEPOWODZENIE: ") || line.starts_with("BLADKRYTYCZNY: ") ||
            line.starts_with("SCRIPT ERROR: "))
            out.push_back(line);
    return out;
}

// The restore's own word at the next start that the data from before it
// were kept must be true.
void checkKeptMessage(const State &s, Findings &f, const Snapshot &now)
{
    if (!s.next.showsLineStarting("POWIADOMIENIE: Przywracanie kopii bezpieczeństwa zostało przerwane. Dane "
                                  "sprzed przywracania zostały zachowane."))
        return;
    std::string first;
    for (const auto &[table, records] : s.before)
        if (const auto it = now.find(table); it == now.end() || it->second != records)
            first = table;
    if (!first.empty())
        f.falseMessages.push_back("\"Dane sprzed przywracania zostały zachowane.\" but " + first +
                                  " is not as it was before the restore");
}

void runScenario(const Scenario &sc)
{
    ProgramFolder before(sc.name + "-before", sc.base.empty() ? companyTemplate() : sc.base);
    sc.prepare(before);
    std::string why;
    const Snapshot recordsBefore = sc.records(before, why);
    ASSERT_TRUE(why.empty()) << why;

    // The run, recorded.
    ProgramFolder run(sc.name + "-run", before.path());
    const fs::path journal = fs::path(::testing::TempDir()) / ("zv-power-cut-" + sc.name + ".journal");
    fs::remove(journal);
    const auto inodes = inodesUnder(run.path());
    const RunResult recorded = run.run(sc.operation.tokens, sc.operation.script, sc.operation.today,
                                       {{"ZV_FILE_JOURNAL", journal.string()}});
    ASSERT_TRUE(recorded.showsLineStarting(sc.doneNote)) << recorded.transcriptText();
    const Snapshot recordsAfter = sc.records(run, why);
    ASSERT_TRUE(why.empty()) << why;
    const Recording recording(run.path(), before.path(), inodes, readJournal(journal));
    fs::remove(journal);
    // Every change went through the file layer, so the replay cuts them all.
    for (const std::string &around : recording.unrecorded({"script-*", "transcript-*"}))
        ADD_FAILURE() << sc.name << ": changed around the file layer: " << around;

    Figures figures;
    figures.entries = recording.entries().size();
    for (const Entry &e : recording.entries()) {
        figures.syncs += e.op == "sync";
        figures.folderSyncs += e.op == "syncfolder";
    }
    const std::vector<size_t> points = recording.cutPoints();
    figures.points = points.size();
    std::mt19937 random(kSeed);
    std::vector<size_t> cuts = sampleCuts(points, kCuts, random);
    // One cut point alone, its state kept beside the run for a look
    // (ZV_POWER_CUT_AT=<changes>: the cut after that many changes).
    const auto only = os::environmentVariable("ZV_POWER_CUT_AT");
    if (only)
        cuts.assign(4, std::stoul(*only));
    constexpr Keep kKeeps[] = {Keep::Nothing, Keep::All, Keep::Pages, Keep::Sectors};
    for (size_t i = 0; i < cuts.size(); ++i) {
        const Cut cut{cuts[i], kKeeps[i % 4], uint32_t(random())};
        const std::string label = sc.name + " cut after change " + std::to_string(cut.entries) + " of " +
                                  std::to_string(figures.entries) + " (" + nameOf(cut.keep) + ")";
        // The state takes the run's own folder: every path the run wrote
        // names the same file again.
        fs::remove_all(run.path());
        recording.rebuild(cut, run.path());
        ++figures.states;
        ++figures.byKeep[cut.keep];
        if (only) { // with its hard links
            const std::string copy = "cp -a '" + run.path().string() + "' '" + run.path().string() +
                                     "-state-" + std::to_string(i) + "'";
            EXPECT_EQ(std::system(copy.c_str()), 0);
        }
        std::string unreadable;
        const Snapshot onStateDisk = sc.records(run, unreadable);

        const Step next = sc.nextStart(run);
        const RunResult again = run.run(next.tokens, next.script, next.today);
        const std::vector<std::string> notes = recording.notesBefore(cut.entries);
        const State state{
            run, toldBefore(notes, sc.doneNote), again, recordsBefore, recordsAfter, onStateDisk, notes};

        Findings found;
        if (again.exitCode != 0 || aborted(again))
            found.stuck.push_back("the next start ended with exit code " + std::to_string(again.exitCode));
        for (const std::string &failure : failuresTold(again))
            found.stuck.push_back("the next start said: " + failure);
        long checked = 0;
        const std::vector<std::string> damaged = damagedTables(run.path(), checked);
        figures.tables += checked;
        const std::vector<std::string> junk = junkRecords(run.dataRoot(), figures.records);

        why.clear();
        const Snapshot now = sc.records(run, why);
        if (!why.empty())
            found.lost.push_back(why);
        // Once the run said it was done, its records are all there; before,
        // the records are as before the run or as after it, nothing between.
        std::vector<std::string> missing;
        if (state.done)
            missing = missingRecords(flatten(recordsAfter), flatten(now));
        else if (now != recordsBefore && now != recordsAfter) {
            missing = missingRecords(flatten(recordsBefore), flatten(now));
            for (const std::string &extra : missingRecords(flatten(now), flatten(recordsAfter)))
                missing.push_back("(not in the run's records) " + extra);
        }
        if (!missing.empty())
            found.lost.push_back(std::to_string(missing.size()) + " records lost or changed" +
                                 (state.done ? " after the run said it was done" : "") + ", first " +
                                 missing.front());
        checkKeptMessage(state, found, now);
        sc.check(state, found);

        figures.lost += long(found.lost.size());
        figures.unusable += long(damaged.size());
        figures.junk += long(junk.size());
        figures.falseMessages += long(found.falseMessages.size());
        figures.stuck += long(found.stuck.empty() ? 0 : 1);
        // The changes just before the cut, to see where it fell.
        std::string lastChanges;
        for (size_t k = cut.entries > 6 ? cut.entries - 6 : 0; k < cut.entries; ++k) {
            const Entry &e = recording.entries()[k];
            lastChanges += "  " + e.op + " " +
                           (e.op == "note"   ? e.bytes.substr(0, 80)
                            : e.path.empty() ? "inode " + std::to_string(e.inode)
                                             : e.path) +
                           (e.to.empty() ? "" : " -> " + e.to) + "\n";
        }
        auto tell = [&](const char *what, const std::vector<std::string> &items) {
            for (const std::string &item : items)
                ADD_FAILURE() << label << ": " << what << ": " << item << "\nthe last changes before it:\n"
                              << lastChanges << "the run had said:\n"
                              << (notes.empty() ? std::string("(nothing)") : notes.back())
                              << "\nthe next start:\n"
                              << again.transcriptText();
        };
        tell("lost", found.lost);
        tell("unusable table", damaged);
        tell("junk record", junk);
        tell("false message", found.falseMessages);
        tell("stuck start", found.stuck);
    }
    std::cout << figures.summary(sc.name) << std::endl;
    EXPECT_EQ(figures.states, cuts.size());
}

// ---- The runs ----------------------------------------------------------------

// As startWithoutQuestions, with each options file that offers the backup
// at exit changed in place: a power cut may leave one file under two names
// (a restore's move whose old name's removal was undone), which a replace
// would part into two.
Step startWithoutQuestionsInPlace(const ProgramFolder &prog)
{
    const RestoreJournal restore(prog.dataRoot().string());
    bool found = false;
    for (const fs::path &folder :
         {prog.dataRoot(), fs::path(restore.previous()), fs::path(restore.staging())}) {
        const fs::path options = folder / "Opcje.ini";
        found = found || fs::exists(options);
        std::string text = readFile(options);
        const std::string offered = "ArchiwumNaKoncu=.T.";
        if (const size_t at = text.find(offered); at != std::string::npos) {
            text.replace(at, offered.size(), "ArchiwumNaKoncu=.F.");
            std::fstream(options, std::ios::in | std::ios::out | std::ios::binary) << text;
        }
    }
    // Without any options (their save was lost) the defaults offer it.
    return Step{{"-x"}, found ? "" : "answer no\n"};
}

// The data root's table of years holds the year.
bool yearRecorded(const fs::path &dataRoot, int year)
{
    std::string why;
    const std::vector<std::string> years = recordsOf(dataRoot / "Tabele" / "ROK.dbf", why, {"ROK_KS"});
    return std::any_of(years.begin(), years.end(), [year](const std::string &record) {
        return !record.starts_with("*") && record.find(std::to_string(year)) != std::string::npos;
    });
}

// The main window's title line once the new company is open: the first
// start is done.
const std::string kCompanyOpen = "OKNO: " + mainWindowTitle(script::company);

TEST(PowerCutE2E, FirstStart)
{
    static ProgramFolder empty("power-cut-empty");
    Scenario sc;
    sc.name = "first-start";
    sc.base = empty.path();
    sc.operation = {{}, firstStartScript(), "2025-06-15"};
    sc.doneNote = kCompanyOpen;
    sc.records = [](ProgramFolder &prog, std::string &why) {
        return companyRecords(prog.dataRoot(), 2025, why);
    };
    sc.nextStart = [](const ProgramFolder &prog) { return startOrMakeTheCompany(prog, "2025-06-15"); };
    // Finished or cleanly made again: after the next start the company is
    // there, its year whole; once it was shown, it was there already.
    sc.check = [](const State &s, Findings &f) {
        const std::string year = (s.prog.dataRoot() / "2025").string();
        std::string why;
        const Snapshot company = companyRecords(s.prog.dataRoot(), 2025, why);
        if (company != s.after || isYearInCreation(year) || !yearRecorded(s.prog.dataRoot(), 2025))
            f.stuck.push_back("after the next start the company is not whole");
        if (s.done && s.onStateDisk != s.after)
            f.lost.push_back("the company was shown open, and the next start had to make it again");
    };
    runScenario(sc);
}

TEST(PowerCutE2E, YearCreation)
{
    Scenario sc;
    sc.name = "year";
    // The new year switch: the new year's company entered afresh.
    sc.operation = {{"-u"}, script::companyForm(), "2026-02-10"};
    sc.doneNote = "POWIADOMIENIE: Zakończono tworzenie danych.";
    sc.records = [](ProgramFolder &prog, std::string &why) {
        Snapshot out = guardedTables(prog, why);
        out.merge(companyRecords(prog.dataRoot(), 2026, why));
        return out;
    };
    // A year still marked as being made, or cut short before its mark was
    // written, goes at the next start, and the user makes it again.
    sc.nextStart = [](const ProgramFolder &prog) {
        const std::string exit = declineTheBackupAtExit(prog);
        const fs::path year = prog.dataRoot() / "2026";
        if (fs::exists(year) && !isHalfMadeYear(year.string()))
            return Step{{"-x"}, exit, "2026-02-10"};
        return Step{{"-u"}, script::companyForm() + exit, "2026-02-10"};
    };
    // The year made, by the run or again by the next start: whole, with its
    // record in the table of years.
    sc.check = [](const State &s, Findings &f) {
        const fs::path year = s.prog.dataRoot() / "2026";
        std::string why;
        const Snapshot company = companyRecords(s.prog.dataRoot(), 2026, why);
        const auto made = s.after.find("2026/FIRMA.dbf");
        if (company.empty() || made == s.after.end() || company.begin()->second != made->second ||
            !fs::exists(year) || isHalfMadeYear(year.string()) || !yearRecorded(s.prog.dataRoot(), 2026))
            f.stuck.push_back("after the next start the year 2026 is not whole");
        if (s.done && !yearRecorded(s.prog.dataRoot(), 2026))
            f.lost.push_back("the year was told made, and its record in the table of years is gone");
    };
    runScenario(sc);
}

// The main window closed and the backup offered at exit made where the
// program proposes it: the program folder's "Kopie", made for it.
const std::string kBackupAtExitToKopie = std::string("answer no\n") + kMainWindow +
                                         "close\n"
                                         "answer yes\n"
                                         "window \"Kopia bezpieczeństwa\"\n"
                                         "press \"Wykonaj kopię\"\n";
const std::string kBackupSaved = "POWIADOMIENIE: Kopia bezpieczeństwa została zapisana w pliku ";

TEST(PowerCutE2E, BackupAtExit)
{
    Scenario sc;
    sc.name = "backup";
    sc.prepare = [](ProgramFolder &prog) { setOption(prog.dataRoot(), "ArchiwumNaKoncu", ".T."); };
    sc.operation = {{}, kBackupAtExitToKopie};
    sc.doneNote = kBackupSaved;
    // "zapisana" is true: the archive named is there and holds the data.
    sc.check = [](const State &s, Findings &f) {
        if (!s.done)
            return;
        const RunResult told{0, {}};
        (void)told;
        std::string path;
        for (const std::string &line : s.notes)
            if (line.starts_with(kBackupSaved))
                path = line.substr(kBackupSaved.size());
        fs::path archive(path);
        if (archive.is_relative())
            archive = s.prog.path() / archive;
        std::string why;
        if (!fs::exists(archive)) {
            f.falseMessages.push_back("\"" + kBackupSaved + path + "\" but there is no such file");
            return;
        }
        const Snapshot archived = archivedTables(archive, why);
        if (!why.empty() || archived != s.before)
            f.falseMessages.push_back("\"" + kBackupSaved + path + "\" but the archive is not whole: " + why);
    };
    runScenario(sc);
}

// A save of an edit: the company's full name changed in its editor. The
// main window's title shows the new name once the save is done; from then
// on the company record holds it.
TEST(PowerCutE2E, SaveOfAnEdit)
{
    Scenario sc;
    sc.name = "save-of-an-edit";
    sc.operation = {{},
                    "answer no\n" + kMainWindow + script::openCompanyEditor +
                        "set \"Nazwa pełna\" \"Usługi Nowe\"\npress \"OK\"\n" +
                        script::mainWindow("Usługi Nowe") + "close\n"};
    sc.doneNote = "TYTUL: ";
    sc.records = [](ProgramFolder &prog, std::string &why) {
        Snapshot out = guardedTables(prog, why);
        out.merge(companyRecords(prog.dataRoot(), 2025, why));
        return out;
    };
    runScenario(sc);
}

TEST(PowerCutE2E, Restore)
{
    Scenario sc;
    sc.name = "restore";
    sc.prepare = makeBackupToRestore;
    sc.operation = {{}, kRestoreFromMainWindow};
    sc.doneNote = kRestored;
    sc.nextStart = startWithoutQuestionsInPlace;
    runScenario(sc);
}

} // namespace
