// The crash-and-fault harness over the program's operations: each runs once
// without a fault to count its writes, then once for each sampled write and
// each kind of fault, and the next start follows on what the disk holds.
// Afterwards every table opens, no counted record is lost or changed, nothing
// is left half-made, and neither run aborted. ZV_FAULT_HARNESS=full fails
// every write instead of a sample.
#include "FaultHarness.h"

#include "platform/db/Table.h"
#include "platform/libs/appframe/RestoreJournal.h"
#include "platform/libs/basics/YearInCreation.h"
#include "platform/os/File.h"
#include "platform/runtime/Value.h"
#include "platform/services/Archive.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>

using namespace zv;
using namespace zv::e2e;
using namespace zv::e2e::faults;
namespace fs = std::filesystem;

namespace {

// Writes failed for each kind of fault in a sampled run.
constexpr int kSample = 4;

struct Scenario {
    std::string name;
    // The program folder the operation starts from; the company of
    // makeCompany when empty.
    fs::path base;
    // Brings a copy of the company to the state the operation starts from.
    std::function<void(ProgramFolder &)> prepare = [](ProgramFolder &) {};
    Step operation;
    // The line that shows the operation done; without it, exit code 0 does.
    std::string doneLine;
    // What the user does next, seeing what the disk holds.
    std::function<Step(const ProgramFolder &)> nextStart = [](const ProgramFolder &) {
        return Step{{"-x"}, ""};
    };
    // The guarded records as the user finds them after the next start.
    std::function<Snapshot(ProgramFolder &, std::string &why)> records;
    // The snapshots the records may be equal to: before the operation, or
    // (when it has one) what the operation brings, and nothing in between.
    bool wholeOrNothing = false;
    // Writes to the files this names are failed each, beside the sample.
    std::function<bool(const std::string &file)> everyWriteTo;
    // The operation starts from a table the start names as damaged; the
    // next start may name it still (the user then runs the repair again).
    bool damagedAtStart = false;
    // The operation brings no record that was not there (a repair counts
    // none it cannot vouch for): the clean run's records are those before.
    bool nothingNew = false;
};

// The start's words for tables it could not prepare.
const std::string kTablesNotPrepared = "NIEPOWODZENIE: Nie wszystkie tabele udało się przygotować do pracy:";

// Records of `expected` missing from `actual`, and with `exact` also the
// records `actual` has beyond it.
long differences(const Snapshot &expected, const Snapshot &actual, bool exact, std::string &first)
{
    long count = 0;
    auto note = [&first, &count](const std::string &table, const std::vector<std::string> &records,
                                 const char *what) {
        count += long(records.size());
        if (first.empty() && !records.empty())
            first = table + ": " + what + " " + records.front();
    };
    for (const auto &[table, records] : expected) {
        const auto it = actual.find(table);
        const std::vector<std::string> none;
        const std::vector<std::string> &found = it == actual.end() ? none : it->second;
        note(table, missingRecords(records, found), "lost");
        if (exact)
            note(table, missingRecords(found, records), "foreign");
    }
    return count;
}

// The records of `snapshot` counted.
long recordCount(const Snapshot &snapshot)
{
    long n = 0;
    for (const auto &[table, records] : snapshot)
        n += long(records.size());
    return n;
}

void runScenario(const Scenario &s)
{
    // The starting state, made once and copied for each trial.
    ProgramFolder start(s.name + "-start", s.base.empty() ? companyTemplate() : s.base);
    s.prepare(start);
    std::string why;
    const Snapshot before = s.records(start, why);
    ASSERT_TRUE(why.empty()) << why;

    // Without a fault: the writes to fail, and what the operation brings.
    Snapshot after;
    Figures figures;
    std::vector<std::string> cleanWrites;
    {
        ProgramFolder clean(s.name + "-clean", start.path());
        const Trial trial =
            runWithFault(clean, s.operation.tokens, s.operation.script, s.operation.today, 0, Fault::Kill);
        ASSERT_TRUE(s.doneLine.empty() ? trial.run.exitCode == 0 : trial.run.shows(s.doneLine))
            << trial.run.transcriptText();
        figures.writes = long(trial.writes.size());
        cleanWrites = trial.writes;
        after = s.records(clean, why);
        ASSERT_TRUE(why.empty()) << why;
        std::string madeUp;
        if (s.nothingNew) {
            EXPECT_EQ(differences(before, after, true, madeUp), 0) << s.name << ": " << madeUp;
        }
    }
    ASSERT_GT(figures.writes, 0);

    std::vector<long> chosen = sampleOf(figures.writes, kSample);
    if (s.everyWriteTo) {
        for (long n = 1; n <= long(cleanWrites.size()); ++n) {
            if (s.everyWriteTo(cleanWrites[size_t(n - 1)]))
                chosen.push_back(n);
        }
        std::sort(chosen.begin(), chosen.end());
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    }
    for (const Fault fault : {Fault::Kill, Fault::Torn, Fault::IoError, Fault::DiskFull}) {
        for (const long n : chosen) {
            const std::string label = s.name + " " + nameOf(fault) + " at write " + std::to_string(n);
            ProgramFolder prog(s.name + "-trial", start.path());
            const Trial trial =
                runWithFault(prog, s.operation.tokens, s.operation.script, s.operation.today, n, fault);
            if (!trial.hit)
                continue;
            ++figures.faults;
            // A failed write is told to the user, unless the operation came
            // out whole anyway (a step that only tidies up may fail quietly):
            // success is then what the user rightly sees.
            const bool failedWrite = fault == Fault::IoError || fault == Fault::DiskFull;
            if (failedWrite && !reportsFailure(trial.run)) {
                std::string unreadable, changed;
                const Snapshot now = s.records(prog, unreadable);
                EXPECT_TRUE(unreadable.empty() && differences(after, now, true, changed) == 0)
                    << label
                    << ": the failed write was not reported and the operation is not whole: " << unreadable
                    << changed << "\n"
                    << trial.run.transcriptText();
            }

            const Step next = s.nextStart(prog);
            const RunResult again = prog.run(next.tokens, next.script, next.today);
            figures.aborts += aborted(trial.run) + aborted(again);
            EXPECT_FALSE(aborted(trial.run)) << label << "\n" << trial.run.transcriptText();
            EXPECT_EQ(again.exitCode, 0) << label << ": the next start\n" << again.transcriptText();
            RunResult told = again;
            // A table damaged at start is told by the start, and again by
            // the company's load when it is one of the company's tables.
            if (s.damagedAtStart)
                std::erase_if(told.transcript, [](const std::string &line) {
                    return line.starts_with(kTablesNotPrepared) ||
                           line.starts_with("NIEPOWODZENIE: Nie można wczytać danych firmy: ");
                });
            EXPECT_FALSE(reportsFailure(told)) << label << ": the next start\n" << again.transcriptText();

            for (const std::string &damaged : damagedTables(prog.path(), figures.tables))
                ADD_FAILURE() << label << ": " << damaged;
            for (const std::string &left : halfMadeFiles(prog.path()))
                ADD_FAILURE() << label << ": left behind: " << left;

            why.clear();
            const Snapshot found = s.records(prog, why);
            EXPECT_TRUE(why.empty()) << label << ": " << why;
            figures.records += recordCount(found);
            std::string first;
            long lost = differences(before, found, s.wholeOrNothing, first);
            if (lost > 0 && s.wholeOrNothing) {
                std::string other;
                if (const long fromAfter = differences(after, found, true, other); fromAfter < lost) {
                    lost = fromAfter;
                    first = other;
                }
            }
            figures.lost += lost;
            EXPECT_EQ(lost, 0) << label << ": " << first;
        }
    }
    std::cout << figures.summary(s.name) << std::endl;
    EXPECT_GT(figures.faults, 0);
}

// ---- The operations -----------------------------------------------------

// ---- Making the company and its years ------------------------------------

TEST(FaultHarnessE2E, FirstStart)
{
    static ProgramFolder empty("fault-empty");
    Scenario s;
    s.name = "first-start";
    s.base = empty.path();
    s.operation = {{}, firstStartScript(), "2025-06-15"};
    // Nothing before; afterwards the company exactly as the first start
    // makes it, whether the run cut short made it or the next start did.
    s.records = [](ProgramFolder &prog, std::string &why) {
        return companyRecords(prog.dataRoot(), 2025, why);
    };
    s.wholeOrNothing = true;
    s.nextStart = [](const ProgramFolder &prog) { return startOrMakeTheCompany(prog, "2025-06-15"); };
    runScenario(s);
}

TEST(FaultHarnessE2E, YearCreation)
{
    Scenario s;
    s.name = "year";
    // The new year switch: the new year's company entered afresh.
    s.operation = {{"-u"}, script::companyForm(), "2026-02-10"};
    s.records = [](ProgramFolder &prog, std::string &why) {
        Snapshot out = guardedTables(prog, why);
        out.merge(companyRecords(prog.dataRoot(), 2026, why));
        return out;
    };
    // Either the year is whole or it is gone; the company's records stay.
    s.wholeOrNothing = true;
    s.nextStart = [](const ProgramFolder &prog) {
        const std::string exit = declineTheBackupAtExit(prog);
        // A year still marked as being made goes at the next start.
        const fs::path year = prog.dataRoot() / "2026";
        if (fs::exists(year) && !isYearInCreation(year.string()))
            return Step{{"-x"}, exit, "2026-02-10"};
        return Step{{"-u"}, script::companyForm() + exit, "2026-02-10"};
    };
    runScenario(s);
}

// ---- Repair ----------------------------------------------------------------

// The repair from the main window, its summary looked at and closed, and
// the main window closed.
const std::string kRepairAndClose =
    "press \"Naprawa bazy danych\"\nwindow \"Podsumowanie naprawiania bazy danych\"\n"
    "show list\nclose\n" +
    kMainWindow + "close\n";

TEST(FaultHarnessE2E, Repair)
{
    Scenario s;
    s.name = "repair";
    // Something for the repair to look at: an append killed between its
    // count and its values left a counted blank contractor (an append cut
    // before its count the start finishes itself).
    s.prepare = [](ProgramFolder &prog) {
        const fs::path table = prog.dataRoot() / "Tabele" / "KLIENT.dbf";
        appendRaw(table, blankRecordOf(table), true);
    };
    s.operation = {{},
                   "answer no\n" + std::string(kMainWindow) +
                       "press \"Naprawa bazy danych\"\nwindow \"Podsumowanie naprawiania bazy danych\"\n"
                       "show list\nclose\n" +
                       kMainWindow + "close\n"};
    s.records = guardedTables;
    s.wholeOrNothing = true;
    // The start may tell of the blank record.
    s.damagedAtStart = true;
    s.nextStart = startWithoutQuestions;
    runScenario(s);
}

// ---- Repair of a table the start names as damaged ---------------------------

// The whole records a table file holds, as their bytes (memo fields blank:
// a mend empties them), whatever its header counts; `why` says when the
// file holds no table header.
std::vector<std::string> wholeRecordsIn(const fs::path &dbf, std::string &why)
{
    const std::string bytes = readFile(dbf);
    auto number = [&bytes](size_t at, int size) {
        uint64_t n = 0;
        for (int i = size - 1; i >= 0; --i)
            n = n << 8 | uint8_t(bytes[at + size_t(i)]);
        return n;
    };
    if (bytes.size() < 32) {
        why += dbf.string() + ": no header\n";
        return {};
    }
    const uint64_t count = number(4, 4), header = number(8, 2), length = number(10, 2);
    if (length == 0 || bytes.size() < header) {
        why += dbf.string() + ": no header\n";
        return {};
    }
    std::vector<std::pair<size_t, size_t>> memos; // offset, length
    for (size_t at = 32, offset = 1; at + 32 <= header && bytes[at] != '\r'; at += 32) {
        const size_t size = uint8_t(bytes[at + 16]);
        if (bytes[at + 11] == 'M')
            memos.emplace_back(offset, size);
        offset += size;
    }
    std::vector<std::string> out;
    for (uint64_t n = 0; n < count && header + (n + 1) * length <= bytes.size(); ++n) {
        std::string record = bytes.substr(size_t(header + n * length), size_t(length));
        for (auto [offset, size] : memos)
            record.replace(offset, size, size, ' ');
        out.push_back(record);
    }
    return out;
}

struct DamagedTable {
    const char *name;  // of the scenario
    std::string table; // under the data root
    // Makes the company's table damaged as the start will name it.
    std::function<void(const fs::path &)> damage;
    // The repair counts no record that was not counted before.
    bool nothingNew = true;
};

class RepairOfADamagedTable : public ::testing::TestWithParam<DamagedTable> {};

TEST_P(RepairOfADamagedTable, KeepsEveryWholeRecord)
{
    const DamagedTable &d = GetParam();
    const std::string table = d.table;
    Scenario s;
    s.name = d.name;
    s.prepare = [&d](ProgramFolder &prog) {
        if (d.table == "2025/WSPOLNIK.dbf") // partners with notes
            addRecords(prog.dataRoot() / d.table, 3, "Wspólnik ");
        d.damage(prog.dataRoot() / d.table);
    };
    s.operation = {{}, "answer no\n" + kMainWindow + kRepairAndClose};
    s.records = [table](ProgramFolder &prog, std::string &why) {
        Snapshot out;
        for (const std::string &name : {table, kGuarded[0], kGuarded[1]})
            out[name] = wholeRecordsIn(prog.dataRoot() / name, why);
        return out;
    };
    s.wholeOrNothing = true;
    // Every write to the table's own files, the new memo file among them.
    const std::string stem = fs::path(table).stem().string() + ".";
    s.everyWriteTo = [stem](const std::string &file) {
        return fs::path(file).filename().string().find(stem) != std::string::npos;
    };
    s.damagedAtStart = true;
    s.nothingNew = d.nothingNew;
    // A table still damaged sends the user to the repair again.
    s.nextStart = [table](const ProgramFolder &prog) {
        if (Table::open((prog.dataRoot() / table).string()))
            return startWithoutQuestions(prog);
        return Step{{}, "answer no\n" + kMainWindow + kRepairAndClose + declineTheBackupAtExit(prog)};
    };
    runScenario(s);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, RepairOfADamagedTable,
    ::testing::Values(
        DamagedTable{"repair-count", "Tabele/KLIENT.dbf",
                     [](const fs::path &dbf) {
                         std::string bytes = readFile(dbf);
                         bytes[4] = char(bytes[4] + 3); // fewer than 253 records
                         std::ofstream(dbf, std::ios::binary) << bytes;
                     }},
        DamagedTable{"repair-half", "Tabele/KLIENT.dbf",
                     [](const fs::path &dbf) {
                         // The last counted record cut in half.
                         const std::string bytes = readFile(dbf);
                         const auto count = uint8_t(bytes[4]); // fewer than 256 records
                         const auto header = uint16_t(uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8);
                         const auto length = uint16_t(uint8_t(bytes[10]) | uint8_t(bytes[11]) << 8);
                         fs::resize_file(dbf, header + (count - 1u) * length + length / 2u);
                     }},
        DamagedTable{"repair-memo", "2025/WSPOLNIK.dbf",
                     [](const fs::path &dbf) { fs::remove(fs::path(dbf).replace_extension(".dbt")); }},
        // An append killed between its blank record and its count: the
        // blank record is cut, never counted.
        DamagedTable{"repair-blanktail", "Tabele/KLIENT.dbf",
                     [](const fs::path &dbf) { appendRaw(dbf, blankRecordOf(dbf), false); }},
        // ... and killed between the count and the values: the blank record
        // is told and kept.
        DamagedTable{"repair-blankcounted", "Tabele/KLIENT.dbf",
                     [](const fs::path &dbf) { appendRaw(dbf, blankRecordOf(dbf), true); }},
        // Two uncounted records: one naming no memo is counted, the next,
        // naming a memo block past the memo file, is not: the table keeps
        // reading as it did.
        DamagedTable{"repair-memoreference", "2025/WSPOLNIK.dbf",
                     [](const fs::path &dbf) {
                         appendRaw(dbf, lastRecordNamingMemo(dbf, 0) + lastRecordNamingMemo(dbf, 999999),
                                   false);
                     },
                     false}),
    [](const auto &info) { return std::string(info.param.name).substr(7); });

// ---- Backups and archives ------------------------------------------------

TEST(FaultHarnessE2E, Backup)
{
    Scenario s;
    s.name = "backup";
    s.prepare = [](ProgramFolder &prog) { setOption(prog.dataRoot(), "ArchiwumNaKoncu", ".T."); };
    s.operation = {{}, kBackupAtExit};
    s.records = [](ProgramFolder &prog, std::string &why) {
        // A backup that is there is whole.
        if (fs::exists(prog.path() / "Kopia.zip"))
            (void)archivedTables(prog.path() / "Kopia.zip", why);
        return guardedTables(prog, why);
    };
    s.nextStart = startWithoutQuestions;
    runScenario(s);
}

// A backup killed while its archive is written: the next start removes the
// unfinished archive and says so, and the private temporary folder the
// killed run left (the backup's descriptor in it) goes too.
TEST(FaultHarnessE2E, ABackupKilledHalfWayIsToldAtTheNextStart)
{
    ProgramFolder prog("backup-killed", companyTemplate());
    setOption(prog.dataRoot(), "ArchiwumNaKoncu", ".T."); // the backup is offered at exit
    const Trial clean = runWithFault(prog, {}, kBackupAtExit, kDayAfterFirstStart, 0, Fault::Kill);
    ASSERT_EQ(clean.run.exitCode, 0) << clean.run.transcriptText();
    // The last write into the unfinished archive: the file is there then.
    const auto part = std::find_if(clean.writes.rbegin(), clean.writes.rend(), [](const std::string &file) {
        return file.ends_with(".part.zip") && file.find("Kopia.zip") != std::string::npos;
    });
    ASSERT_NE(part, clean.writes.rend());
    fs::remove(prog.path() / "Kopia.zip");

    // Private folders of processes that are gone, as the killed run leaves one.
    auto endedRunsFolders = [] {
        std::vector<fs::path> found;
        for (const auto &entry : fs::directory_iterator(fs::temp_directory_path())) {
            const std::string name = entry.path().filename().string();
            int pid = 0;
            if (name.starts_with("zv-") && std::sscanf(name.c_str(), "zv-%d-", &pid) == 1 && pid > 0 &&
                ::kill(pid, 0) != 0 && entry.is_directory() && !entry.is_symlink())
                found.push_back(entry.path());
        }
        return found;
    };
    const Trial killed = runWithFault(prog, {}, kBackupAtExit, kDayAfterFirstStart,
                                      long(clean.writes.rend() - part), Fault::Kill);
    ASSERT_TRUE(killed.hit);
    const std::vector<fs::path> left = endedRunsFolders();
    ASSERT_FALSE(left.empty()) << "the killed run left no private folder";

    const RunResult again = prog.run({"-x"}, declineTheBackupAtExit(prog));
    EXPECT_EQ(again.exitCode, 0) << again.transcriptText();
    EXPECT_TRUE(again.shows("POWIADOMIENIE: Tworzenie kopii bezpieczeństwa w katalogu " +
                            prog.path().string() +
                            "/ zostało przerwane. Niepełny plik kopii został usunięty; kopię trzeba wykonać "
                            "ponownie."))
        << again.transcriptText();
    for (const auto &entry : fs::directory_iterator(prog.path()))
        EXPECT_FALSE(isUnfinishedArchiveName(entry.path().filename().string())) << entry.path();
    for (const fs::path &folder : left)
        EXPECT_FALSE(fs::exists(folder)) << folder;
}

TEST(FaultHarnessE2E, AutomaticArchive)
{
    Scenario s;
    s.name = "archive";
    s.prepare = [](ProgramFolder &prog) {
        setOption(prog.dataRoot(), "ArchiwumAutomatyczne", ".T.");
        setOption(prog.dataRoot(), "ArchiwumNaPoczatku", ".T.");
    };
    s.operation = {{"-x"}, ""};
    s.records = [](ProgramFolder &prog, std::string &why) {
        checkArchivesUnder(prog.path() / "Archiwum", why);
        return guardedTables(prog, why);
    };
    runScenario(s);
}

TEST(FaultHarnessE2E, Restore)
{
    Scenario s;
    s.name = "restore";
    // "Kopia.zip" holds the company with more records than the data root.
    s.prepare = makeBackupToRestore;
    s.operation = {{}, kRestoreFromMainWindow};
    s.doneLine = kRestored;
    s.records = guardedTables;
    s.wholeOrNothing = true;
    s.nextStart = startWithoutQuestions;
    runScenario(s);
}

// ---- Office mode ---------------------------------------------------------

TEST(FaultHarnessE2E, OfficeCheckOutAndIn)
{
    Scenario s;
    s.name = "office";
    s.prepare = [](ProgramFolder &prog) {
        const fs::path archive = prog.path() / "Biuro" / "Firma.zip";
        fs::create_directories(archive.parent_path());
        ASSERT_GT(ZIP(archive.string(), prog.dataRoot().string() + "/*.*", "", true), 0);
        fs::remove_all(prog.dataRoot());
    };
    s.operation = {{"-f", "Firma.zip", "", "-x"}, ""};
    s.records = [](ProgramFolder &prog, std::string &why) {
        return archivedTables(prog.path() / "Biuro" / "Firma.zip", why);
    };
    // The user takes the company out again: past the lock the crash left,
    // and with the local copy only when it is whole.
    s.nextStart = [](const ProgramFolder &prog) {
        Step next{{"-f", "Firma.zip", "", "-x"}, ""};
        if (fs::exists(prog.path() / "Biuro" / "Firma.lck"))
            next.script += "answer yes\n";
        const fs::path copy = prog.path() / "BiuroLokalne" / "Firma";
        const std::string state = readFile(prog.path() / "BiuroLokalne" / ".Firma.stan");
        if (fs::exists(copy) && state != "Stan=usuwanie\r\n") {
            next.script += "window \"Odnaleziono dane firmy\"\n";
            next.script +=
                state == "Stan=kompletna\r\n" ? "press \"Dane lokalne\"\n" : "press \"Dane z serwera\"\n";
        }
        return next;
    };
    runScenario(s);
}

// ---- The start's structure update -----------------------------------------

// The table rewritten without its last field, as an older program made it;
// the names of the fields it keeps.
std::vector<std::string> dropLastField(const fs::path &dbf)
{
    auto opened = Table::open(dbf.string(), OpenOptions{.readOnly = true});
    EXPECT_TRUE(opened.isOk()) << opened.status().toString();
    if (!opened)
        return {};
    Table &old = *opened.value();
    FieldList fields = old.fields();
    fields.pop_back();
    const fs::path made = dbf.parent_path() / "STARY.dbf";
    auto created = Table::create(made.string(), fields);
    EXPECT_TRUE(created.isOk()) << created.status().toString();
    if (!created)
        return {};
    Table &t = *created.value();
    std::vector<std::string> names;
    for (const FieldDef &f : fields)
        names.push_back(f.name);
    for (uint32_t recno = 1; recno <= old.recordCount(); ++recno) {
        EXPECT_TRUE(old.goTo(recno).isOk() && t.append().isOk());
        for (int i = 0; i < int(fields.size()); ++i)
            EXPECT_TRUE(t.set(i, old.get(i)).isOk());
    }
    EXPECT_TRUE(t.close().isOk());
    EXPECT_TRUE(old.close().isOk());
    fs::rename(made, dbf);
    return names;
}

// The contractors' table and, in two years, the book of entries in an older
// layout: the years' books are brought up to date side by side.
TEST(FaultHarnessE2E, StructureUpdateOfAnOldLayout)
{
    Scenario s;
    s.name = "structure";
    static std::vector<std::string> kept, keptInBook;
    s.prepare = [](ProgramFolder &prog) {
        const fs::path root = prog.dataRoot();
        fs::copy(root / "2025", root / "2024", fs::copy_options::recursive);
        kept = dropLastField(root / "Tabele" / "KLIENT.dbf");
        keptInBook = dropLastField(root / "2025" / "EWID.dbf");
        dropLastField(root / "2024" / "EWID.dbf");
    };
    // Every write of one year's new book and its swap, while the other
    // year's goes on beside it.
    s.everyWriteTo = [](const std::string &file) { return file.find("2024/EWID") != std::string::npos; };
    s.operation = {{"-x"}, ""};
    s.records = [](ProgramFolder &prog, std::string &why) {
        const fs::path root = prog.dataRoot();
        Snapshot out;
        for (const char *year : {"2024", "2025"})
            out[std::string(year) + "/EWID.dbf"] = recordsOf(root / year / "EWID.dbf", why, keptInBook);
        out["Tabele/KLIENT.dbf"] = recordsOf(root / "Tabele" / "KLIENT.dbf", why, kept);
        return out;
    };
    runScenario(s);
}

} // namespace
