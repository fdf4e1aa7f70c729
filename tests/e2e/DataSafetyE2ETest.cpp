// The built zv at a start that finds damaged files or work a crash cut
// short: damage is named, nothing it could not read is overwritten, and
// what was left half-done is finished or undone and reported.
#include "FaultHarness.h"

#include "platform/db/Table.h"
#include "platform/db/TestDir.h"
#include "platform/libs/appframe/RestoreJournal.h"
#include "platform/libs/basics/YearInCreation.h"
#include "platform/services/Archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

using namespace zv;
using namespace zv::e2e;
using namespace zv::e2e::faults;
namespace fs = std::filesystem;

namespace {

// "Naprawa bazy danych" from the main window, its summary shown.
const std::string kRepairRun = "answer no\n" + kMainWindow +
                               "press \"Naprawa bazy danych\"\n"
                               "window \"Podsumowanie naprawiania bazy danych\"\n"
                               "show list\n"
                               "close\n" +
                               kMainWindow + "close\n";

TEST(DataSafetyE2E, JunkInPlaceOfTheControlTableIsReportedDamaged)
{
    ProgramFolder prog("junk-control");
    const std::string junk = "to nie jest tabela";
    writeFile(prog.dataRoot() / "Kontrola.dbf", junk);
    RunResult r = prog.run({"-x"}, "");
    EXPECT_EQ(r.exitCode, 1) << r.transcriptText();
    EXPECT_TRUE(r.showsLineStarting("BLADKRYTYCZNY: Plik \"Kontrola.dbf\" w katalogu "))
        << r.transcriptText();
    EXPECT_NE(r.transcriptText().find("jest uszkodzony"), std::string::npos) << r.transcriptText();
    EXPECT_EQ(readFile(prog.dataRoot() / "Kontrola.dbf"), junk);
}

TEST(DataSafetyE2E, DamagedOptionsAreReportedAndNeverOverwritten)
{
    ProgramFolder prog("damaged-options");
    ASSERT_NO_FATAL_FAILURE(makeCompany(prog));
    const char damaged[] = "[Opcje]\r\nArchiwumNaKoncu=.F.\r\n\x01\x02\xff\xfe";
    const std::string junk(damaged, sizeof damaged - 1);
    writeFile(prog.dataRoot() / "Opcje.ini", junk);
    // The defaults ask about a backup at exit.
    RunResult r = prog.run({"-x"}, "answer no\n", kDayAfterFirstStart);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(r.showsLineStarting("NIEPOWODZENIE: Nie można odczytać opcji programu z pliku "))
        << r.transcriptText();
    EXPECT_NE(r.transcriptText().find("Opcje.ini: plik jest uszkodzony (to nie jest plik tekstowy)"),
              std::string::npos)
        << r.transcriptText();
    EXPECT_EQ(readFile(prog.dataRoot() / "Opcje.ini"), junk);
}

TEST(DataSafetyE2E, ADamagedTableIsNamedAtStart)
{
    ProgramFolder prog("damaged-table");
    ASSERT_NO_FATAL_FAILURE(makeCompany(prog));
    const std::string junk(700, '\x7f');
    writeFile(prog.dataRoot() / "2025" / "EWID.dbf", junk);
    RunResult r = prog.run({"-x"}, "", kDayAfterFirstStart);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    bool named = false;
    for (const std::string &line : r.transcript)
        named = named ||
                (line.starts_with("NIEPOWODZENIE: Nie wszystkie tabele udało się przygotować do pracy:") &&
                 line.find("uszkodzona tabela: ") != std::string::npos &&
                 line.find("EWID.dbf") != std::string::npos);
    EXPECT_TRUE(named) << r.transcriptText();
    // What could not be read is left as it was.
    EXPECT_EQ(readFile(prog.dataRoot() / "2025" / "EWID.dbf"), junk);
}

// An append that a crash or a power cut stopped before its count. A start
// finishing its own run that was cut (here a year's creation, `-u`, whose
// half-made year it finds marked) finishes the append as the repair would
// (the whole record counted, a blank one cut), says which table and how
// many records it counted, and loses nothing; bytes after the record that
// hold something and are no whole record (a record torn by the crash) stay
// as they are, and the table is named. Any other start counts nothing: it
// names the table and the repair settles it.
TEST(DataSafetyE2E, TheNextStartFinishesAnAppendCutBeforeItsCount)
{
    const struct Case {
        const char *what;
        bool blank;        // the append's blank record, its values never written
        std::string after; // in place of the end mark after the uncounted record
        bool redo;         // the year's creation is made again (-u)
    } cases[] = {{"the last contractor written, not counted, -u again", false, "\x1A", true},
                 {"a blank record not counted, -u again", true, "\x1A", true},
                 {"the last contractor not counted, then a record torn, -u again", false, " Zaw", true},
                 {"the last contractor written, not counted, a plain start", false, "\x1A", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder prog("uncounted-record");
        ASSERT_NO_FATAL_FAILURE(makeCompany(prog));
        const fs::path table = prog.dataRoot() / "Tabele" / "KLIENT.dbf";
        std::string why;
        const std::vector<std::string> written = recordsOf(table, why);
        ASSERT_TRUE(why.empty()) << why;
        if (c.blank) {
            appendRaw(table, blankRecordOf(table), false);
        } else {
            std::string bytes = readFile(table);
            ASSERT_EQ(bytes.back(), '\x1A');
            bytes[4] = char(bytes[4] - 1); // fewer than 256 records
            bytes.pop_back();
            ASSERT_TRUE(writeFile(table, bytes + c.after));
            EXPECT_EQ(recordsOf(table, why).size(), written.size() - 1) << why;
        }
        const std::string left = readFile(table);
        if (c.redo) { // the year 2026 cut short while being made: its folder and mark alone
            fs::create_directories(prog.dataRoot() / "2026");
            ASSERT_TRUE(writeFile(prog.dataRoot() / "2026" / kYearInCreationMark, ""));
        }

        const RunResult r = c.redo ? prog.run({"-u"}, script::companyForm(), "2026-02-10")
                                   : prog.run({"-x"}, "", kDayAfterFirstStart);
        // Whether the start named the table among those not ready for work.
        auto named = [&r](const std::string &found) {
            return std::any_of(r.transcript.begin(), r.transcript.end(), [&](const std::string &line) {
                return line.starts_with(
                           "NIEPOWODZENIE: Nie wszystkie tabele udało się przygotować do pracy:") &&
                       line.find("KLIENT.dbf: " + found + ". Uruchom Naprawę bazy danych.") !=
                           std::string::npos;
            });
        };
        if (!c.redo) {
            EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
            EXPECT_EQ(readFile(table), left) << "the start changed the table";
            EXPECT_TRUE(named("rekordy niewidoczne, bo nagłówek tabeli ich nie liczy: 1"))
                << r.transcriptText();
            continue;
        }
        EXPECT_EQ(recordsOf(table, why), written) << why;
        EXPECT_EQ(
            r.showsLineStarting("POWIADOMIENIE: KLIENT.dbf: dopisywanie przerwane przed zapisaniem liczby "
                                "rekordów zostało dokończone; policzono rekordów: 1."),
            !c.blank)
            << r.transcriptText();
        auto back = Table::open(table.string(), OpenOptions{.readOnly = true});
        ASSERT_TRUE(back.isOk()) << back.status().toString();
        EXPECT_EQ((*back)->tail().wholeRecords, 0u);
        if (c.after == "\x1A") {
            EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
            EXPECT_FALSE(r.showsLineStarting("NIEPOWODZENIE: ")) << r.transcriptText();
            continue;
        }
        // The year is not made over a table not ready for work.
        const std::string bytes = readFile(table);
        EXPECT_EQ(bytes.substr(bytes.size() - c.after.size()), c.after);
        EXPECT_EQ((*back)->tail().partialBytes, c.after.size());
        EXPECT_TRUE(
            named("za ostatnim rekordem leżą bajty, które nie są rekordami (bajtów: 4), do tabeli nie "
                  "można dopisywać"))
            << r.transcriptText();
    }
}

TEST(DataSafetyE2E, TheRepairCountsARecordWhoseAppendWasCutShort)
{
    ProgramFolder prog("uncounted-record");
    ASSERT_NO_FATAL_FAILURE(makeCompany(prog));
    // The last contractor was written, but the crash came before its count.
    const fs::path table = prog.dataRoot() / "Tabele" / "KLIENT.dbf";
    std::string why;
    const std::vector<std::string> written = recordsOf(table, why);
    ASSERT_TRUE(why.empty()) << why;
    std::string bytes = readFile(table);
    bytes[4] = char(bytes[4] - 1); // fewer than 256 records
    ASSERT_TRUE(writeFile(table, bytes));
    EXPECT_EQ(recordsOf(table, why).size(), written.size() - 1) << why;

    RunResult r = prog.run({}, kRepairRun, kDayAfterFirstStart);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(
        r.shows("WIERSZ 1*: Poprawiono | Przywrócono rekordy dopisane do tabeli Tabele/KLIENT.dbf bez "
                "zapisania ich liczby: 1"))
        << r.transcriptText();
    EXPECT_EQ(recordsOf(table, why), written) << why;
}

// A table the start names as damaged, as the repair finds it.
struct DamagedTableCase {
    const char *what;
    std::string table; // under the data root
    // Damages the table (given its path).
    std::function<void(const fs::path &)> damage;
    // Rows of the repair's summary, each from its status on.
    std::vector<std::string> rows;
    // How many of the records before the damage the repair keeps (the first
    // ones), memo fields aside; -1 when the table stays as damaged.
    int kept;
};

// The fields of a table other than its memo fields.
std::vector<std::string> fieldsBesideMemos(const fs::path &dbf)
{
    std::vector<std::string> names;
    auto t = Table::open(dbf.string(), OpenOptions{.readOnly = true});
    for (int i = 0; t && i < (*t)->fieldCount(); ++i) {
        if ((*t)->fields()[size_t(i)].type != FieldType::Memo)
            names.push_back((*t)->fields()[size_t(i)].name);
    }
    return names;
}

class DamagedTableE2E : public ::testing::TestWithParam<DamagedTableCase> {};

TEST_P(DamagedTableE2E, TheRepairMendsItOrSaysItCouldNot)
{
    const DamagedTableCase &c = GetParam();
    ProgramFolder prog("damaged-table-repair");
    ASSERT_NO_FATAL_FAILURE(makeCompany(prog));
    const fs::path table = prog.dataRoot() / c.table;
    if (c.table == "2025/WSPOLNIK.dbf") { // partners with notes
        ASSERT_NO_FATAL_FAILURE(addRecords(table, 3, "Wspólnik "));
    }
    std::string why;
    const std::vector<std::string> fields = fieldsBesideMemos(table);
    const std::vector<std::string> before = recordsOf(table, why, fields);
    ASSERT_TRUE(why.empty()) << why;
    c.damage(table);
    const std::string damaged = readFile(table);

    RunResult r = prog.run({}, kRepairRun, kDayAfterFirstStart);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_FALSE(r.shows("POWIADOMIENIE: Baza danych nie zawiera żadnych błędów.")) << r.transcriptText();
    for (const std::string &row : c.rows) {
        bool shown = false;
        for (const std::string &line : r.transcript)
            shown = shown || (line.starts_with("WIERSZ ") && line.find(": " + row) != std::string::npos);
        EXPECT_TRUE(shown) << row << "\n" << r.transcriptText();
    }
    if (c.kept < 0) {
        EXPECT_EQ(readFile(table), damaged);
        return;
    }
    // The start names the damage; the repair's own database runs find the table mended.
    long named = 0;
    for (const std::string &line : r.transcript)
        named += line.find("uszkodzona tabela: ") != std::string::npos;
    EXPECT_EQ(named, 1) << r.transcriptText();
    EXPECT_EQ(recordsOf(table, why, fields),
              std::vector<std::string>(before.begin(), before.begin() + c.kept))
        << why;
    (void)recordsOf(table, why); // memo fields included
    EXPECT_TRUE(why.empty()) << why;
    RunResult next = prog.run({"-x"}, "", kDayAfterFirstStart);
    EXPECT_EQ(next.exitCode, 0) << next.transcriptText();
    EXPECT_EQ(next.transcriptText().find("uszkodzona tabela"), std::string::npos) << next.transcriptText();
}

// makeCompany's contractors: 15 in Tabele/KLIENT.dbf.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedTableE2E,
    ::testing::Values(
        DamagedTableCase{
            "the header counts more records than the file holds",
            "Tabele/KLIENT.dbf",
            [](const fs::path &dbf) {
                std::string bytes = readFile(dbf);
                bytes[4] = char(bytes[4] + 3); // fewer than 253 records
                writeFile(dbf, bytes);
            },
            {"Poprawiono | Poprawiono liczbę rekordów tabeli Tabele/KLIENT.dbf zapisaną w nagłówku: 18; "
             "pełnych rekordów w pliku: 15"},
            15},
        DamagedTableCase{
            "the last record cut in half and still counted",
            "Tabele/KLIENT.dbf",
            [](const fs::path &dbf) {
                const std::string bytes = readFile(dbf);
                const uint32_t count = headerNumber(bytes, 4, 4);
                const uint32_t header = headerNumber(bytes, 8, 2), record = headerNumber(bytes, 10, 2);
                fs::resize_file(dbf, header + uint64_t(count - 1) * record + record / 2);
            },
            {"Poprawiono | Poprawiono liczbę rekordów tabeli Tabele/KLIENT.dbf zapisaną w nagłówku: 15; "
             "pełnych rekordów w pliku: 14",
             "Usunięto | Usunięto niepełny rekord z końca tabeli Tabele/KLIENT.dbf"},
            14},
        DamagedTableCase{
            "its memo file missing",
            "2025/WSPOLNIK.dbf",
            [](const fs::path &dbf) { fs::remove(fs::path(dbf).replace_extension(".dbt")); },
            {"Poprawiono | Utworzono pusty plik WSPOLNIK.dbt, którego brakowało w tabeli "
             "2025/WSPOLNIK.dbf; opróżniono pola memo rekordów, których teksty były w tym pliku: 3"},
            3},
        DamagedTableCase{
            "junk the repair cannot mend",
            "2025/EWID.dbf",
            [](const fs::path &dbf) { writeFile(dbf, std::string(700, '\x7f')); },
            {"Nie poprawiono | Nie poprawiono tabeli 2025/EWID.dbf: EWID.dbf: plik jest uszkodzony: "},
            -1},
        DamagedTableCase{"a layout this program does not read, left alone but told",
                         "Tabele/KLIENT.dbf",
                         [](const fs::path &dbf) {
                             std::string bytes = readFile(dbf);
                             bytes[0] = '\x02'; // a layout no reader here reads
                             writeFile(dbf, bytes);
                         },
                         {"Nie poprawiono | Nie sprawdzono tabeli Tabele/KLIENT.dbf: "},
                         -1}),
    [](const auto &info) { return test::caseName(info.param.what); });

// What a crash leaves at a table's end, repaired from the main window: the
// summary tells each, no record is made up and none is lost.
struct TailCase {
    const char *what;
    std::string table; // under the data root
    std::function<void(const fs::path &)> damage;
    std::string row; // the summary row, from its start
    int extra;       // counted records after the repair, beyond those before
};

class RepairOfATableEndE2E : public ::testing::TestWithParam<TailCase> {};

TEST_P(RepairOfATableEndE2E, CountsNoRecordItCannotVouchFor)
{
    const TailCase &c = GetParam();
    ProgramFolder prog("table-end-repair");
    ASSERT_NO_FATAL_FAILURE(makeCompany(prog));
    const fs::path table = prog.dataRoot() / c.table;
    if (c.table == "2025/WSPOLNIK.dbf") { // partners with notes
        ASSERT_NO_FATAL_FAILURE(addRecords(table, 3, "Wspólnik "));
    }
    std::string why;
    const std::vector<std::string> before = recordsOf(table, why);
    ASSERT_TRUE(why.empty()) << why;
    c.damage(table);

    RunResult r = prog.run({}, kRepairRun, kDayAfterFirstStart);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    bool shown = false;
    for (const std::string &line : r.transcript)
        shown = shown || (line.starts_with("WIERSZ ") && line.find(": " + c.row) != std::string::npos);
    EXPECT_TRUE(shown) << c.row << "\n" << r.transcriptText();
    const std::vector<std::string> after = recordsOf(table, why);
    EXPECT_TRUE(why.empty()) << why;
    ASSERT_EQ(after.size(), before.size() + size_t(c.extra)) << r.transcriptText();
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + long(before.size())), before);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, RepairOfATableEndE2E,
    ::testing::Values(
        TailCase{
            "an uncounted blank record is cut", "Tabele/KLIENT.dbf",
            [](const fs::path &dbf) { appendRaw(dbf, blankRecordOf(dbf), false); },
            "Usunięto | Usunięto puste rekordy z końca tabeli Tabele/KLIENT.dbf, dopisane bez wartości i bez "
            "zapisania ich liczby: 1",
            0},
        TailCase{"a counted blank record is told and kept", "Tabele/KLIENT.dbf",
                 [](const fs::path &dbf) { appendRaw(dbf, blankRecordOf(dbf), true); },
                 "Nie poprawiono | Tabela Tabele/KLIENT.dbf kończy się pustymi rekordami (od rekordu 16), "
                 "zapewne po "
                 "przerwanym dopisywaniu: 1; należy je uzupełnić albo usunąć",
                 1},
        TailCase{"an uncounted record naming a memo past the memo file is left", "2025/WSPOLNIK.dbf",
                 [](const fs::path &dbf) { appendRaw(dbf, lastRecordNamingMemo(dbf, 999999), false); },
                 "Nie poprawiono | Nie policzono rekordów dopisanych na końcu tabeli 2025/WSPOLNIK.dbf bez "
                 "zapisania ich liczby: 1 (pole ",
                 0},
        // Bytes after the end mark: another program's text is left and
        // told, a line feed cut and shown.
        TailCase{
            "text after the end mark is left and told", "Tabele/KLIENT.dbf",
            [](const fs::path &dbf) { std::ofstream(dbf, std::ios::binary | std::ios::app) << "stare dane"; },
            "Nie poprawiono | Za ostatnim rekordem tabeli Tabele/KLIENT.dbf leżą bajty, które nie są "
            "rekordami (bajtów: 11), być może dane innego programu; pozostawiono je w pliku bez zmian",
            0},
        TailCase{
            "a line feed after the end mark is cut and shown", "Tabele/KLIENT.dbf",
            [](const fs::path &dbf) { std::ofstream(dbf, std::ios::binary | std::ios::app) << "\n"; },
            "Usunięto | Usunięto z końca tabeli Tabele/KLIENT.dbf bajty, które nie były rekordami (bajtów: "
            "2): <1A><0A>",
            0}),
    [](const auto &info) { return test::caseName(info.param.what); });

TEST(DataSafetyE2E, AYearWhoseCreationWasCutShortIsRemovedAtTheNextStart)
{
    ProgramFolder prog("half-made-year");
    ASSERT_NO_FATAL_FAILURE(makeCompany(prog));
    const fs::path year = prog.dataRoot() / "2026";
    fs::create_directories(year);
    ASSERT_TRUE(markYearInCreation(year.string()));
    fs::copy_file(prog.dataRoot() / "2025" / "FIRMA.dbf", year / "FIRMA.dbf");

    RunResult r = prog.run({"-x"}, "", "2026-01-12");
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(r.shows("POWIADOMIENIE: Tworzenie roku 2026 zostało przerwane. Niepełne dane tego roku "
                        "zostały usunięte; rok można utworzyć ponownie."))
        << r.transcriptText();
    EXPECT_FALSE(fs::exists(year));
    EXPECT_TRUE(fs::exists(prog.dataRoot() / "2025" / "FIRMA.dbf"));
}

TEST(DataSafetyE2E, FilesLeftByAWriterThatDiedAreRemovedAtTheNextStart)
{
    ProgramFolder prog("left-files");
    ASSERT_NO_FATAL_FAILURE(makeCompany(prog));
    const fs::path year = prog.dataRoot() / "2025";
    // A table and its memo file being made, a file being replaced: their
    // writer (no such process) died before it renamed them into place.
    const std::vector<fs::path> left = {year / ".WPISY.new-999999-0.dbf", year / ".WPISY.new-999999-0.fpt",
                                        prog.dataRoot() / ".Opcje.ini.tmp-999999-3"};
    for (const fs::path &file : left)
        writeFile(file, "half written");
    const std::string firma = readFile(year / "FIRMA.dbf");

    RunResult r = prog.run({"-x"}, "", "2025-06-12");
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    for (const fs::path &file : left)
        EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_EQ(readFile(year / "FIRMA.dbf"), firma);
}

TEST(DataSafetyE2E, ARestoreCutShortIsFinishedOrUndoneAtTheNextStart)
{
    ProgramFolder prog("restore-cut");
    ASSERT_NO_FATAL_FAILURE(makeCompany(prog));
    const fs::path root = prog.dataRoot();
    std::string why;
    const auto records = recordsOf(root / "Tabele" / "KLIENT.dbf", why);

    // Cut while the old files were moving aside: they come back.
    RestoreJournal journal(root.string());
    writeFile(journal.staging() + "/Opcje.ini", "[Opcje]\r\n");
    ASSERT_TRUE(journal.record(RestoreJournal::Stage::MovingOldAside));
    fs::create_directories(journal.previous() + "/Tabele");
    fs::rename(root / "Tabele" / "KLIENT.dbf", journal.previous() + "/Tabele/KLIENT.dbf");
    RunResult undone = prog.run({"-x"}, "", kDayAfterFirstStart);
    EXPECT_EQ(undone.exitCode, 0) << undone.transcriptText();
    EXPECT_TRUE(
        undone.shows("POWIADOMIENIE: Przywracanie kopii bezpieczeństwa zostało przerwane. Dane sprzed "
                     "przywracania zostały zachowane."))
        << undone.transcriptText();
    EXPECT_EQ(recordsOf(root / "Tabele" / "KLIENT.dbf", why), records) << why;
    EXPECT_FALSE(fs::exists(journal.staging()));
    EXPECT_FALSE(fs::exists(journal.previous()));

    // Cut while the new files were moving in: the rest of them follows.
    fs::create_directories(journal.staging() + "/Tabele");
    fs::copy_file(root / "Tabele" / "KLIENT.dbf", journal.staging() + "/Tabele/KLIENT.dbf");
    addRecords(journal.staging() + "/Tabele/KLIENT.dbf", 3, "Nowy ");
    const auto restored = recordsOf(journal.staging() + "/Tabele/KLIENT.dbf", why);
    fs::create_directories(journal.previous() + "/Tabele");
    fs::rename(root / "Tabele" / "KLIENT.dbf", journal.previous() + "/Tabele/KLIENT.dbf");
    ASSERT_TRUE(journal.record(RestoreJournal::Stage::MovingNewIn));
    RunResult finished = prog.run({"-x"}, "", kDayAfterFirstStart);
    EXPECT_EQ(finished.exitCode, 0) << finished.transcriptText();
    EXPECT_TRUE(finished.shows("POWIADOMIENIE: Przywracanie kopii bezpieczeństwa zostało przerwane po "
                               "odczytaniu całej kopii. Zostało dokończone teraz."))
        << finished.transcriptText();
    EXPECT_EQ(recordsOf(root / "Tabele" / "KLIENT.dbf", why), restored) << why;
    EXPECT_FALSE(fs::exists(journal.staging()));
    EXPECT_FALSE(fs::exists(journal.previous()));
    EXPECT_FALSE(journal.stage());
}

// An old file that cannot go back because a file of its name is in the
// data root again: the start stops and says so in the user's words, naming
// the file and both folders; neither file is lost.
TEST(DataSafetyE2E, ARestoreThatCannotBeUndoneIsToldNamingTheFile)
{
    ProgramFolder prog("restore-blocked");
    ASSERT_NO_FATAL_FAILURE(makeCompany(prog));
    const fs::path root = prog.dataRoot();
    RestoreJournal journal(root.string());
    ASSERT_TRUE(journal.record(RestoreJournal::Stage::MovingOldAside));
    writeFile(journal.previous() + "/Tabele/uwagi.txt", "stare");
    writeFile(root / "Tabele" / "uwagi.txt", "nowe");
    // The start ends fatally: no backup is offered at exit.
    RunResult r = prog.run({"-x"}, "", kDayAfterFirstStart);
    EXPECT_EQ(r.exitCode, 1) << r.transcriptText();
    const std::string told = "BLADKRYTYCZNY: Nie można dokończyć przerwanego przywracania kopii "
                             "bezpieczeństwa: nie można przenieść pliku Tabele/uwagi.txt z folderu " +
                             journal.previous() + " z powrotem do folderu " + journal.root() +
                             ": jest tam już plik o tej nazwie. ";
    EXPECT_TRUE(r.showsLineStarting(told)) << r.transcriptText();
    EXPECT_EQ(readFile(journal.previous() + "/Tabele/uwagi.txt"), "stare");
    EXPECT_EQ(readFile(root / "Tabele" / "uwagi.txt"), "nowe");
}

// Restores a backup through the main window's button, the safety archive
// declined; `after` follows the restore button.
std::string restoreThroughTheMainWindow(const fs::path &archive, const std::string &after)
{
    return "answer no\n" + kMainWindow +
           "press \"Odtworzenie kopii bezpieczeństwa\"\n"
           "window \"Przywracanie kopii bezpieczeństwa\"\n"
           "set \"Plik kopii\" " +
           quoted(archive.string()) + "\npress \"Przywróć\"\n" + after;
}

// The tables a restore would change, record by record.
std::map<std::string, std::vector<std::string>> companyRecords(const fs::path &root, std::string &why)
{
    std::map<std::string, std::vector<std::string>> records;
    for (const char *table : {"2025/EWID.dbf", "2025/FIRMA.dbf", "Tabele/KLIENT.dbf"})
        records[table] = recordsOf(root / table, why);
    return records;
}

// An archive that is no backup of the company, or one whose table would
// not open, is refused before anything of the data root moves: the data
// stay, and nothing says the backup was restored.
TEST(DataSafetyE2E, ARestoreRefusesAnArchiveThatIsNoSoundBackupOfTheCompany)
{
    struct Case {
        const char *name;
        std::function<void(const fs::path &copy)> make; // the data root's copy, to be packed
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"photos",
         [](const fs::path &copy) {
             fs::remove_all(copy);
             writeFile(copy / "wakacje" / "plaza.jpg", std::string(2000, '\xd8'));
             writeFile(copy / "notatki.txt", "lista zakupów");
         },
         "to nie jest kopia bezpieczeństwa danych firmy (archiwum nie zawiera tabel firmy)"},
        {"table-cut-mid-record",
         [](const fs::path &copy) {
             // The header still counts every record; the file ends inside
             // the eleventh.
             const fs::path table = copy / "2025" / "EWID.dbf";
             const std::string bytes = readFile(table);
             const std::size_t header = std::size_t(uint8_t(bytes[8])) | std::size_t(uint8_t(bytes[9])) << 8;
             const std::size_t record = std::size_t(uint8_t(bytes[10])) | std::size_t(uint8_t(bytes[11]))
                                                                              << 8;
             fs::resize_file(table, header + 10 * record + record / 2);
         },
         "uszkodzona tabela: 2025/EWID.dbf: "},
    };
    for (const Case &c : cases) {
        ProgramFolder prog(std::string("restore-refused-") + c.name);
        ASSERT_NO_FATAL_FAILURE(makeCompany(prog));
        const fs::path copy = prog.path() / "Kopia danych";
        fs::copy(prog.dataRoot(), copy, fs::copy_options::recursive);
        addRecords(copy / "Tabele" / "KLIENT.dbf", 2, "Z kopii ");
        c.make(copy);
        const fs::path archive = prog.path() / "Kopia.zip";
        ASSERT_GT(ZIP(archive.string(), copy.string() + "/*.*", "", true), 0) << c.name;
        std::string why;
        const auto before = companyRecords(prog.dataRoot(), why);
        ASSERT_TRUE(why.empty()) << why;

        RunResult r = prog.run({},
                               restoreThroughTheMainWindow(archive, "window \"Przywracanie kopii "
                                                                    "bezpieczeństwa\"\nclose\n" +
                                                                        kMainWindow + "close\n"),
                               kDayAfterFirstStart);
        EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r.transcriptText();
        const std::string start =
            "NIEPOWODZENIE: Nie można przywrócić kopii bezpieczeństwa " + archive.string() + ": " + c.reason;
        bool refused = false;
        for (const std::string &line : r.transcript)
            refused = refused || (line.starts_with(start) && line.ends_with(". Dane nie zostały zmienione."));
        EXPECT_TRUE(refused) << c.name << "\n" << r.transcriptText();
        EXPECT_FALSE(r.shows("POWIADOMIENIE: Kopia bezpieczeństwa została przywrócona.")) << c.name;
        // Refused before the safety archive's question: nothing was about to change.
        EXPECT_EQ(r.transcriptText().find("Przed przywróceniem kopii"), std::string::npos) << c.name;
        EXPECT_EQ(companyRecords(prog.dataRoot(), why), before) << c.name << " " << why;
        EXPECT_FALSE(fs::exists(prog.path() / "Dane.przywracanie")) << c.name;
        EXPECT_FALSE(fs::exists(prog.dataRoot() / "wakacje")) << c.name;
    }
}

// A backup kept inside the data root is the user's file: restoring from it
// keeps it where it was, whole.
TEST(DataSafetyE2E, ARestoreFromAnArchiveInTheDataRootKeepsTheArchive)
{
    ProgramFolder prog("restore-from-inside");
    ASSERT_NO_FATAL_FAILURE(makeCompany(prog));
    const fs::path copy = prog.path() / "Kopia danych";
    fs::copy(prog.dataRoot(), copy, fs::copy_options::recursive);
    addRecords(copy / "Tabele" / "KLIENT.dbf", 2, "Z kopii ");
    std::string why;
    const auto restored = recordsOf(copy / "Tabele" / "KLIENT.dbf", why);
    const fs::path archive = prog.dataRoot() / "Kopia w danych.zip";
    ASSERT_GT(ZIP(archive.string(), copy.string() + "/*.*", "", true), 0);
    const std::string bytes = readFile(archive);

    RunResult r = prog.run({}, restoreThroughTheMainWindow(archive, "answer no\n" + kMainWindow + "close\n"),
                           kDayAfterFirstStart);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(r.shows("POWIADOMIENIE: Kopia bezpieczeństwa została przywrócona.")) << r.transcriptText();
    EXPECT_EQ(recordsOf(prog.dataRoot() / "Tabele" / "KLIENT.dbf", why), restored) << why;
    ASSERT_TRUE(fs::exists(archive)) << r.transcriptText();
    EXPECT_EQ(readFile(archive), bytes);
}

// A restore killed while it unpacks the archive beside the data root has
// changed nothing of the data; the next start removes what it unpacked and
// says the restore did not happen.
TEST(DataSafetyE2E, ARestoreKilledWhileUnpackingIsReportedAtTheNextStart)
{
    ProgramFolder base("restore-killed-unpacking");
    ASSERT_NO_FATAL_FAILURE(makeCompany(base));
    const fs::path copy = base.path() / "Kopia danych";
    fs::copy(base.dataRoot(), copy, fs::copy_options::recursive);
    addRecords(copy / "Tabele" / "KLIENT.dbf", 2, "Z kopii ");
    const fs::path archive = base.path() / "Kopia.zip";
    ASSERT_GT(ZIP(archive.string(), copy.string() + "/*.*", "", true), 0);
    const std::string script = restoreThroughTheMainWindow(archive, "answer no\n" + kMainWindow + "close\n");
    std::string why;
    const auto before = companyRecords(base.dataRoot(), why);

    // The writes of the unpacking: those into the staging folder.
    ProgramFolder counting("restore-killed-unpacking-count", base.path());
    const Trial counted = runWithFault(counting, {}, script, kDayAfterFirstStart, 0, Fault::Kill);
    // Counted by themselves: no write elsewhere moves them.
    const std::string staging = "/Dane.przywracanie/";
    const long unpacking = writesTo(counted, staging);
    ASSERT_GT(unpacking, 3) << counted.run.transcriptText();

    for (const long write : {1L, unpacking / 2 + 1, unpacking}) {
        ProgramFolder prog("restore-killed-unpacking-" + std::to_string(write), base.path());
        const Trial killed = runWithFault(prog, {}, script, kDayAfterFirstStart, write, Fault::Kill,
                                          countingWritesTo(staging));
        ASSERT_TRUE(killed.hit) << write;
        ASSERT_NE(killed.faulty.find(staging), std::string::npos) << killed.faulty;
        EXPECT_FALSE(killed.run.shows("POWIADOMIENIE: Kopia bezpieczeństwa została przywrócona.")) << write;
        RunResult next = prog.run({"-x"}, "", kDayAfterFirstStart);
        EXPECT_EQ(next.exitCode, 0) << write << "\n" << next.transcriptText();
        // Only the unpacking had begun: the data root was never touched.
        EXPECT_TRUE(
            next.shows("POWIADOMIENIE: Usunięto pliki rozpakowanej kopii bezpieczeństwa pozostawione w "
                       "katalogu " +
                       (prog.path() / "Dane.przywracanie").string() +
                       ". Kopia nie została przywrócona; dane nie zostały zmienione."))
            << write << "\n"
            << next.transcriptText();
        EXPECT_EQ(companyRecords(prog.dataRoot(), why), before) << write << " " << why;
        EXPECT_FALSE(fs::exists(prog.path() / "Dane.przywracanie")) << write;
    }
}

// The exit's backup offer taken: the backup to "Kopia.zip" beside the
// program folder, its window closed after the outcome.
std::string backupAtExitScript()
{
    return "answer no\n" + kMainWindow +
           "close\n"
           "answer yes\n"
           "window \"Kopia bezpieczeństwa\"\n"
           "press \"Wybierz...\"\n"
           "file \"Kopia.zip\"\n"
           "press \"Wykonaj kopię\"\n"
           "window \"Kopia bezpieczeństwa\"\n"
           "close\n";
}

// A backup that fails while the archive is written (a full disk) names the
// file the user chose, never the temporary name it is written under.
TEST(DataSafetyE2E, AFailedBackupNamesTheUsersFile)
{
    ProgramFolder base("backup-full-disk");
    ASSERT_NO_FATAL_FAILURE(makeCompany(base));
    setOption(base.dataRoot(), "ArchiwumNaKoncu", ".T."); // the backup offer at exit
    const std::string script = backupAtExitScript();
    ProgramFolder counting("backup-full-disk-count", base.path());
    const Trial counted = runWithFault(counting, {}, script, kDayAfterFirstStart, 0, Fault::DiskFull);
    // The first write of the archive's temporary file, counted among those alone.
    const std::string part = "/.Kopia.zip.";
    ASSERT_GT(writesTo(counted, part), 0) << counted.run.transcriptText();

    ProgramFolder prog("backup-full-disk-trial", base.path());
    const Trial full =
        runWithFault(prog, {}, script, kDayAfterFirstStart, 1, Fault::DiskFull, countingWritesTo(part));
    ASSERT_TRUE(full.hit);
    ASSERT_NE(full.faulty.find(part), std::string::npos) << full.faulty;
    const std::string archive = (prog.path() / "Kopia.zip").string();
    const std::string start = "NIEPOWODZENIE: Nie udało się wykonać kopii bezpieczeństwa do pliku " +
                              archive + ": " + archive + ": ";
    bool named = false;
    for (const std::string &line : full.run.transcript)
        named = named || line.starts_with(start);
    EXPECT_TRUE(named) << full.run.transcriptText();
    EXPECT_EQ(full.run.transcriptText().find(".part"), std::string::npos) << full.run.transcriptText();
    EXPECT_FALSE(fs::exists(archive));
}

// TMPDIR naming a folder that does not exist: the backup fails and says,
// in Polish, which temporary folder could not be used.
TEST(DataSafetyE2E, ABackupWithoutATemporaryFolderSaysWhichFolder)
{
    ProgramFolder prog("backup-no-tmpdir");
    ASSERT_NO_FATAL_FAILURE(makeCompany(prog));
    setOption(prog.dataRoot(), "ArchiwumNaKoncu", ".T."); // the backup offer at exit
    const std::string missing = (prog.path() / "brak").string();
    const std::string script = backupAtExitScript();
    RunResult r = prog.run({}, script, kDayAfterFirstStart, {{"TMPDIR", missing}});
    const std::string archive = (prog.path() / "Kopia.zip").string();
    EXPECT_TRUE(r.showsLineStarting("NIEPOWODZENIE: Nie udało się wykonać kopii bezpieczeństwa do pliku " +
                                    archive + ": nie można utworzyć folderu tymczasowego w " + missing +
                                    " (folder wskazuje zmienna środowiska TMPDIR)"))
        << r.transcriptText();
    EXPECT_FALSE(fs::exists(archive));
}

// A backup that would put two files in one place, or fill the disk from a
// small archive, is refused before anything is unpacked.
TEST(DataSafetyE2E, HostileBackupsAreRefusedAtRestore)
{
    struct Case {
        std::string name;
        std::function<void(const fs::path &)> make;
        std::string reason; // the refusal, in Polish, inside the failure message
    };
    const std::vector<Case> cases = {
        {"duplicate",
         [](const fs::path &archive) {
             fs::copy_file(fs::path(ZV_SOURCE_DIR) /
                               "tests/platform/services/fuzz/archive-corpus/duplicate.zip",
                           archive);
         },
         "\" występuje dwukrotnie (bez względu na wielkość liter)"},
        {"bomb",
         [](const fs::path &archive) {
             // 160 MB of zeros pack to well over 200 times less.
             const fs::path zeros = archive.parent_path() / "zera" / "zera.bin";
             fs::create_directories(zeros.parent_path());
             std::ofstream(zeros).close();
             fs::resize_file(zeros, 160u << 20);
             ASSERT_GT(ZIP(archive.string(), zeros.parent_path().string() + "/*.*"), 0);
             fs::remove_all(zeros.parent_path());
         },
         ": odrzucono: archiwum o rozmiarze 1 MB dałoby po rozpakowaniu 160 MB, a prawdziwe dane nigdy nie "
         "kompresują się tak silnie"},
        {"control",
         [](const fs::path &archive) {
             // A name that would land in the data root with a line break
             // and a terminal colour in it.
             fs::copy_file(fs::path(ZV_SOURCE_DIR) /
                               "tests/platform/services/fuzz/archive-corpus/control-name.zip",
                           archive);
         },
         ": odrzucono: nazwa wpisu \"a?b??[31m.txt\" zawiera znaki sterujące"},
    };
    for (const auto &[name, make, reason] : cases) {
        ProgramFolder prog("hostile-" + name);
        ASSERT_NO_FATAL_FAILURE(make(prog.path() / "Kopia.zip"));
        RunResult r = prog.run({}, "window \"Pierwszy start\"\n"
                                   "press \"   Mam archiwum\"\n"
                                   "window \"Przywracanie kopii bezpieczeństwa\"\n"
                                   "press \"Wybierz...\"\n"
                                   "file \"Kopia.zip\"\n"
                                   "press \"Przywróć\"\n"
                                   "window \"Przywracanie kopii bezpieczeństwa\"\n"
                                   "close\n"); // no company: no backup offered at exit
        // The first start closed without a company ends with exit code 1.
        EXPECT_EQ(r.exitCode, 1) << name << "\n" << r.transcriptText();
        bool refused = false;
        for (const std::string &line : r.transcript)
            refused =
                refused ||
                (line.starts_with("NIEPOWODZENIE: Nie można odczytać kopii bezpieczeństwa ") &&
                 line.ends_with("Dane nie zostały zmienione.") &&
                 line.find(": odrzucono: ") != std::string::npos && line.find(reason) != std::string::npos);
        EXPECT_TRUE(refused) << name << "\n" << r.transcriptText();
        // Nothing of it was unpacked, beside the data root or into it (the
        // sections file is the restore's lock).
        EXPECT_FALSE(fs::exists(prog.path() / "Dane.przywracanie")) << name;
        std::set<std::string> names;
        for (const fs::directory_entry &e : fs::directory_iterator(prog.dataRoot()))
            names.insert(e.path().filename().string());
        names.erase("Sekcje.lck");
        EXPECT_EQ(names, std::set<std::string>{"Kontrola.dbf"}) << name;
    }
}

// A backup of many files unpacks with its progress shown.
TEST(DataSafetyE2E, ALongUnpackingShowsItsProgress)
{
    ProgramFolder prog("restore-progress");
    const fs::path folder = prog.path() / "wiele";
    fs::create_directories(folder);
    for (int i = 0; i < 2500; ++i)
        std::ofstream(folder / ("plik" + std::to_string(i) + ".txt")) << i;
    ASSERT_GT(ZIP((prog.path() / "Kopia.zip").string(), folder.string() + "/*.*"), 0);
    fs::remove_all(folder);
    RunResult r = prog.run({}, "window \"Pierwszy start\"\n"
                               "press \"   Mam archiwum\"\n"
                               "window \"Przywracanie kopii bezpieczeństwa\"\n"
                               "press \"Wybierz...\"\n"
                               "file \"Kopia.zip\"\n"
                               "press \"Przywróć\"\n"
                               "window \"Przywracanie kopii bezpieczeństwa\"\n"
                               "close\n");
    EXPECT_TRUE(r.shows("OKNO: Rozpakowywanie kopii bezpieczeństwa")) << r.transcriptText();
}

} // namespace
