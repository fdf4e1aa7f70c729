// The built zv where a file is damaged or a save fails: the user is told
// what failed, by name, and nothing the program could not read is written
// over.
#include "FaultHarness.h"
#include "OfficeArchive.h"

#include "platform/db/Table.h"
#include "platform/libs/appframe/RestoreJournal.h"
#include "platform/os/File.h"
#include "platform/os/Process.h"
#include "platform/runtime/Value.h"
#include "platform/services/Archive.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

using namespace zv;
using namespace zv::e2e;
using namespace zv::e2e::faults;
namespace fs = std::filesystem;

namespace {

// A line of the transcript that begins with `start` and holds every one of `parts`.
bool tells(const RunResult &run, const std::string &start, const std::vector<std::string> &parts)
{
    for (const std::string &line : run.transcript) {
        if (!line.starts_with(start))
            continue;
        bool all = true;
        for (const std::string &part : parts)
            all = all && line.find(part) != std::string::npos;
        if (all)
            return true;
    }
    return false;
}

// Where a field of a record lies in the table's file; nothing when the
// record is not found.
struct FieldPlace {
    uint32_t recno = 0;
    size_t offset = 0;
    size_t length = 0;
};
std::optional<FieldPlace> placeOf(const fs::path &dbf, const std::function<bool(Table &)> &wanted,
                                  const std::string &field)
{
    auto opened = Table::open(dbf.string(), OpenOptions{.readOnly = true});
    if (!opened)
        return std::nullopt;
    Table &t = **opened;
    const int index = t.fieldIndex(field);
    if (index < 0)
        return std::nullopt;
    size_t inRecord = 1; // the deleted flag
    for (int i = 0; i < index; ++i)
        inRecord += t.fields()[size_t(i)].length;
    const std::string bytes = readFile(dbf);
    const size_t header = headerNumber(bytes, 8, 2), record = headerNumber(bytes, 10, 2);
    for (uint32_t recno = 1; recno <= t.recordCount(); ++recno) {
        if (t.goTo(recno) && wanted(t))
            return FieldPlace{recno, header + (recno - 1) * record + inRecord,
                              size_t(t.fields()[size_t(index)].length)};
    }
    return std::nullopt;
}

// The contribution settings' record of a month with `junk` written into
// one of its number fields; the table's bytes afterwards.
std::string junkInContributions(const fs::path &root, const std::string &field, int year, int month,
                                const std::string &junk = "X!")
{
    const fs::path table = root / "Tabele" / "WSPLAC.dbf";
    const auto place = placeOf(
        table,
        [year, month](Table &t) {
            return t.get("ROK").asNumber() == Decimal(static_cast<long long>(year)) &&
                   t.get("MIESIAC").asNumber() == Decimal(static_cast<long long>(month));
        },
        field);
    std::string bytes = readFile(table);
    EXPECT_TRUE(place) << year << "-" << month << " " << field;
    if (!place)
        return bytes;
    bytes.replace(place->offset, place->length, std::string(place->length - junk.size(), ' ') + junk);
    writeFile(table, bytes);
    return bytes;
}

// A file damaged before a start, what the start tells, and the damaged
// file as it must stay afterwards.
struct DamagedFileCase {
    const char *name;
    std::string file; // under the data root
    // Damages the data root; returns the damaged file's bytes.
    std::function<std::string(const fs::path &root)> damage;
    std::string told;               // the start of the line the user sees
    std::vector<std::string> parts; // what that line names
    int exitCode;
    std::string script = ""; // the user's answers
    // The run: the start's database run alone, or a start to the main
    // window (where the notes are shown), with the environment it gets.
    std::vector<std::string> tokens = {"-x"};
    std::map<std::string, std::string> env = {};
};

std::string withBytes(const fs::path &path, const std::string &bytes)
{
    writeFile(path, bytes);
    return bytes;
}

// The file's bytes with `from` replaced by `to` (which must be there).
std::string withTextReplaced(const fs::path &path, const std::string &from, const std::string &to)
{
    std::string bytes = readFile(path);
    const size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << path << " holds no " << from;
    if (at != std::string::npos)
        bytes.replace(at, from.size(), to);
    return withBytes(path, bytes);
}

// Where the first memo field of a table's record lies, the record given
// by its number.
std::optional<FieldPlace> memoPlace(const fs::path &dbf, uint32_t recno)
{
    std::string memo;
    if (auto opened = Table::open(dbf.string(), OpenOptions{.readOnly = true})) {
        for (const FieldDef &f : (*opened)->fields())
            if (memo.empty() && f.type == FieldType::Memo)
                memo = f.name;
    }
    return placeOf(
        dbf, [recno](Table &t) { return t.recno() == recno; }, memo);
}

// The contracts table with two records of its own, each with a memo: the
// table whose memos the cases damage.
const fs::path kContracts = fs::path("Tabele") / "JPK.dbf";

// A start to the main window that closes it again: the contact question
// switched off (which writes the settings store) and no backup at exit.
const std::string kStartAndClose = "answer no dont-ask-again\n" + kMainWindow + "close\n";
// The same, the contact question left on: every start asks it.
const std::string kStartAndCloseAsked = "answer no\n" + kMainWindow + "close\n";
const std::string kSettingsTold = "NIEPOWODZENIE: Nie można odczytać ustawień programu:";
const fs::path kSettingsStore = fs::path("..") / "Core" / "ZV" / "Ustawienia" / "Ustawienia.ini";
const std::string kDamagedRecordsTold =
    "NIEPOWODZENIE: W tabelach są uszkodzone rekordy; pozostały bez zmian:";

const std::string kOptionsTold = "NIEPOWODZENIE: Nie można odczytać opcji programu z pliku ";
// The default options ask about a backup at exit.
const std::string kNoBackupOnDefaults = "answer no\n";
const std::string kVersionTold = "NIEPOWODZENIE: Plik wersji danych ";
const std::string kUnreadableValuesTold =
    "NIEPOWODZENIE: Nie można odczytać wartości zapisanych w tabeli; pozostały bez zmian:";

class DamagedFileE2E : public ::testing::TestWithParam<DamagedFileCase> {
protected:
    // One company for every case, copied for each.
    static void SetUpTestSuite()
    {
        base = new ProgramFolder("damaged-base");
        makeCompany(*base);
    }
    static void TearDownTestSuite()
    {
        delete base;
        base = nullptr;
    }
    static ProgramFolder *base;
};
ProgramFolder *DamagedFileE2E::base = nullptr;

TEST_P(DamagedFileE2E, IsNamedAtStartAndLeftAsItWas)
{
    const DamagedFileCase &c = GetParam();
    ProgramFolder prog(std::string("damaged-") + c.name, base->path());
    const std::string damaged = c.damage(prog.dataRoot());
    // Told at each start, not only at the first that met it.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        RunResult r = prog.run(c.tokens, c.script, kDayAfterFirstStart, c.env);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.transcriptText();
        EXPECT_TRUE(tells(r, c.told, c.parts)) << r.transcriptText();
        EXPECT_FALSE(r.shows("OKNO: Pierwszy start")) << r.transcriptText();
        EXPECT_EQ(readFile(prog.dataRoot() / c.file), damaged);
    }
}

void PrintTo(const DamagedFileCase &c, std::ostream *os)
{
    *os << c.name;
}

const DamagedFileCase kDamagedFiles[] = {
    DamagedFileCase{
        "empty-options",
        "Opcje.ini",
        [](const fs::path &root) { return withBytes(root / "Opcje.ini", ""); },
        kOptionsTold,
        {"Opcje.ini: plik jest uszkodzony (nie ma w nim żadnej sekcji)", "plik nie zostanie zmieniony"},
        0,
        kNoBackupOnDefaults},
    DamagedFileCase{"long-line-options",
                    "Opcje.ini",
                    [](const fs::path &root) {
                        return withBytes(root / "Opcje.ini", "[Opcje]\r\nArchiwumNaKoncu=.F.\r\nX=" +
                                                                 std::string(20u << 20, 'a') + "\r\n");
                    },
                    kOptionsTold,
                    {"Opcje.ini: plik jest uszkodzony (wiersz dłuższy niż 1048576 znaków)"},
                    0,
                    kNoBackupOnDefaults},
    DamagedFileCase{"malformed-version",
                    "Wersja.xml",
                    [](const fs::path &root) { return withBytes(root / "Wersja.xml", "<Wersja wersja="); },
                    kVersionTold,
                    {"Wersja.xml jest uszkodzony (", "Nie zostanie zmieniony"},
                    0},
    DamagedFileCase{"binary-version",
                    "Wersja.xml",
                    [](const fs::path &root) {
                        return withBytes(root / "Wersja.xml", std::string("\x00\xff\x13\x7f<W\x01", 7));
                    },
                    kVersionTold,
                    {"Wersja.xml jest uszkodzony (", "Nie zostanie zmieniony"},
                    0},
    // The company's only year: a first start would make a new company there.
    DamagedFileCase{"year-is-a-file",
                    "2025",
                    [](const fs::path &root) {
                        fs::remove_all(root / "2025");
                        return withBytes(root / "2025", "to nie jest folder roku");
                    },
                    "NIEPOWODZENIE: W katalogu danych ",
                    {"w miejscu folderu roku jest plik:", "2025",
                     "Firma nie ma innych lat z danymi: program zostanie zamknięty."},
                    1},
    // The last contractor was written, but the crash came before its count.
    DamagedFileCase{"uncounted-record",
                    "Tabele/KLIENT.dbf",
                    [](const fs::path &root) {
                        std::string bytes = readFile(root / "Tabele" / "KLIENT.dbf");
                        bytes[4] = char(bytes[4] - 1); // fewer than 256 records
                        return withBytes(root / "Tabele" / "KLIENT.dbf", bytes);
                    },
                    "NIEPOWODZENIE: Nie wszystkie tabele udało się przygotować do pracy:",
                    {"KLIENT.dbf: rekordy niewidoczne, bo nagłówek tabeli ich nie liczy: 1",
                     "Uruchom Naprawę bazy danych."},
                    0},
    // The largest health-insurance deduction of January 2025, which the
    // start completes when it holds nothing, holds something that is no
    // number.
    DamagedFileCase{
        "junk-number",
        "Tabele/WSPLAC.dbf",
        [](const fs::path &root) { return junkInContributions(root, "MAX_ODL_Z", 2025, 1, "abc"); },
        kUnreadableValuesTold,
        {"WSPLAC.dbf, rekord ", ", pole MAX_ODL_Z: \"abc\""},
        0},
    // A record's month cannot be read: which month it holds is not known,
    // so no month is added as missing (a second record of it).
    DamagedFileCase{"junk-month",
                    "Tabele/WSPLAC.dbf",
                    [](const fs::path &root) { return junkInContributions(root, "MIESIAC", 2026, 6); },
                    kUnreadableValuesTold,
                    {"WSPLAC.dbf, rekord ", ", pole MIESIAC: \"X!\"",
                     "Nie dopisano brakujących miesięcy do tabeli WSPLAC"},
                    0},
    // The accident rate, which a new month takes from the month before.
    DamagedFileCase{"junk-rate",
                    "Tabele/WSPLAC.dbf",
                    [](const fs::path &root) { return junkInContributions(root, "WYPADKOWE", 2025, 12); },
                    kUnreadableValuesTold,
                    {"WSPLAC.dbf, rekord ", ", pole WYPADKOWE: \"X!\""},
                    0},
    DamagedFileCase{"junk-deleted-flag",
                    "Tabele/KLIENT.dbf",
                    [](const fs::path &root) {
                        const fs::path table = root / "Tabele" / "KLIENT.dbf";
                        std::string bytes = readFile(table);
                        // Record 3 begins with its deleted flag.
                        const size_t header = headerNumber(bytes, 8, 2), record = headerNumber(bytes, 10, 2);
                        bytes[header + 2 * record] = 'X';
                        return withBytes(table, bytes);
                    },
                    kDamagedRecordsTold,
                    {"KLIENT.dbf, rekord 3: nieznany znacznik usunięcia 0x58"},
                    0},
    DamagedFileCase{"memo-outside-its-file",
                    "Tabele/JPK.dbf",
                    [](const fs::path &root) {
                        addRecords(root / kContracts, 2, "Umowa ");
                        const auto place = memoPlace(root / kContracts, 2);
                        std::string bytes = readFile(root / kContracts);
                        if (place)
                            bytes.replace(place->offset, place->length,
                                          std::string(place->length - 3, ' ') + "999");
                        return withBytes(root / kContracts, bytes);
                    },
                    kDamagedRecordsTold,
                    {"JPK.dbf, rekord 2: pole ", " wskazuje blok 999, który leży poza plikiem memo"},
                    0},
    // The memo file cut inside its last memo, its next free block still
    // inside the file.
    DamagedFileCase{"memo-file-cut-short",
                    "Tabele/JPK.dbt",
                    [](const fs::path &root) {
                        addRecords(root / kContracts, 2, "Umowa ");
                        const auto place = memoPlace(root / kContracts, 2);
                        const std::string table = readFile(root / kContracts);
                        const fs::path memo = root / "Tabele" / "JPK.dbt";
                        std::string bytes = readFile(memo);
                        if (place) {
                            // A dBASE III memo file: blocks of 512 bytes.
                            const size_t block = std::stoul(table.substr(place->offset, place->length));
                            bytes.resize(block * 512 + 5);
                        }
                        return withBytes(memo, bytes);
                    },
                    kDamagedRecordsTold,
                    {"JPK.dbf, rekord 2: pole ", "nie ma znacznika końca: plik memo jest ucięty"},
                    0},
    DamagedFileCase{
        "options-year-a-path",
        "Opcje.ini",
        [](const fs::path &root) { return withTextReplaced(root / "Opcje.ini", "Rok=2025", "Rok=../../x"); },
        "NIEPOWODZENIE: Nie można odczytać okresu pracy z pliku opcji ",
        {"Opcje.ini:\\r\\n[Praca] Rok=../../x (w zamian bieżący rok)"},
        0},
    DamagedFileCase{"options-year-too-long",
                    "Opcje.ini",
                    [](const fs::path &root) {
                        return withTextReplaced(root / "Opcje.ini", "Rok=2025", "Rok=-99999999999999999999");
                    },
                    "NIEPOWODZENIE: Nie można odczytać okresu pracy z pliku opcji ",
                    {"[Praca] Rok=-99999999999999999999 (w zamian bieżący rok)"},
                    0},
    // Shown on the main window's toolbar, which the database run alone
    // does not open.
    DamagedFileCase{
        "binary-notes",
        "Notatki.txt",
        [](const fs::path &root) {
            return withBytes(root / "Notatki.txt", std::string("ab\x00\xff\x01"
                                                               "cd",
                                                               7));
        },
        "NIEPOWODZENIE: Nie można pokazać notatek firmy: ",
        {"Notatki.txt: plik nie jest tekstem (bajt 0x00 na pozycji 3)", "Plik notatek pozostaje bez zmian."},
        0,
        kStartAndCloseAsked,
        {}},
    DamagedFileCase{"binary-settings",
                    kSettingsStore.string(),
                    [](const fs::path &root) {
                        return withBytes(root / kSettingsStore, std::string("\x00\x01[Pytania]\r\n", 12));
                    },
                    kSettingsTold,
                    {"Ustawienia.ini: plik nie jest tekstem (bajt 0x00 na pozycji 1)",
                     "plików, których nie można odczytać, nie zmienia"},
                    0,
                    kStartAndClose,
                    {}},
    DamagedFileCase{"empty-settings",
                    kSettingsStore.string(),
                    [](const fs::path &root) { return withBytes(root / kSettingsStore, ""); },
                    kSettingsTold,
                    {"Ustawienia.ini: plik jest pusty, zapisane w nim "
                     "ustawienia przepadły"},
                    0},
    DamagedFileCase{"unreadable-settings",
                    kSettingsStore.string(),
                    [](const fs::path &root) { return readFile(root / kSettingsStore); },
                    kSettingsTold,
                    {"Ustawienia.ini: nie można otworzyć pliku"},
                    0,
                    kStartAndClose,
                    {},
                    {{"ZV_FAULT_OPEN", "Ustawienia.ini"}}},
    DamagedFileCase{"settings-in-an-unreadable-folder",
                    kSettingsStore.string(),
                    [](const fs::path &root) { return readFile(root / kSettingsStore); },
                    kSettingsTold,
                    {"Ustawienia: nie można odczytać zawartości folderu"},
                    0,
                    "",
                    {"-x"},
                    {{"ZV_FAULT_OPEN", "Ustawienia"}}},
    // Its entities are not expanded: the version would read "&lol3;".
    DamagedFileCase{
        "version-with-entities",
        "Wersja.xml",
        [](const fs::path &root) {
            return withBytes(root / "Wersja.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE lol [\n<!ENTITY "
                                                  "lol \"lol\">\n"
                                                  "<!ENTITY lol2 "
                                                  "\"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
                                                  "<!ENTITY lol3 "
                                                  "\"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n]>\n"
                                                  "<Wersja wersja=\"&lol3;\"/>\n");
        },
        kVersionTold,
        {"Wersja.xml jest uszkodzony (", "(DOCTYPE) nie jest przyjmowana", "Nie zostanie zmieniony"},
        0}};

INSTANTIATE_TEST_SUITE_P(Files, DamagedFileE2E, ::testing::ValuesIn(kDamagedFiles),
                         [](const ::testing::TestParamInfo<DamagedFileCase> &info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace

namespace {

// A save whose write fails: the run, the file whose first write fails,
// and what the user is told.
struct FailedSaveCase {
    const char *name;
    std::function<void(ProgramFolder &)> prepare;
    std::vector<std::string> tokens;
    std::string script;
    std::string file; // a part of the path of the write to fail
    std::string told;
    std::vector<std::string> parts;
};

class FailedSaveE2E : public ::testing::TestWithParam<FailedSaveCase> {
protected:
    static void SetUpTestSuite()
    {
        base = new ProgramFolder("failed-save-base");
        makeCompany(*base);
    }
    static void TearDownTestSuite()
    {
        delete base;
        base = nullptr;
    }
    static ProgramFolder *base;
};
ProgramFolder *FailedSaveE2E::base = nullptr;

TEST_P(FailedSaveE2E, IsToldNamingTheFile)
{
    const FailedSaveCase &c = GetParam();
    ProgramFolder counted(std::string("save-count-") + c.name, base->path());
    c.prepare(counted);
    const Trial clean = runWithFault(counted, c.tokens, c.script, kDayAfterFirstStart, 0, Fault::IoError);
    ASSERT_EQ(clean.run.exitCode, 0) << clean.run.transcriptText();
    // The file's first write, counted among its own.
    ASSERT_GT(writesTo(clean, c.file), 0) << c.file;

    ProgramFolder failed(std::string("save-failed-") + c.name, base->path());
    c.prepare(failed);
    const Trial t = runWithFault(failed, c.tokens, c.script, kDayAfterFirstStart, 1, Fault::IoError,
                                 countingWritesTo(c.file));
    ASSERT_TRUE(t.hit);
    ASSERT_NE(t.faulty.find(c.file), std::string::npos) << t.faulty;
    EXPECT_EQ(t.run.exitCode, 0) << t.run.transcriptText();
    EXPECT_TRUE(tells(t.run, c.told, c.parts)) << t.run.transcriptText();
}

void PrintTo(const FailedSaveCase &c, std::ostream *os)
{
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Saves, FailedSaveE2E,
    ::testing::Values(
        // "Don't ask again" on the question about the data-recovery contact.
        FailedSaveCase{"switched-off-question",
                       [](ProgramFolder &) {},
                       {},
                       "answer no dont-ask-again\n" + kMainWindow + "close\n",
                       "Ustawienia.ini",
                       "NIEPOWODZENIE: Nie można zapamiętać wyłączenia tego pytania w pliku ",
                       {"Ustawienia.ini: ", "Pytanie nie będzie zadawane do końca tej pracy z programem."}},
        // A password written into the SQL settings by hand is stored protected at once.
        FailedSaveCase{
            "sql-password",
            [](ProgramFolder &prog) {
                writeFile(prog.path() / "SerwerProgramu.ini", "[SQL]\r\nWlaczony=nie\r\nHaslo=tajne\r\n");
            },
            {"-x"},
            "",
            "SerwerProgramu.ini",
            "NIEPOWODZENIE: Nie można zapisać hasła do serwera SQL w postaci zaszyfrowanej w pliku ",
            {"SerwerProgramu.ini (", "Hasło pozostaje w pliku w postaci jawnej."}},
        // The server's table descriptions, written where their folder exists.
        FailedSaveCase{"sql-description",
                       [](ProgramFolder &prog) {
                           fs::create_directories(prog.path() / "Core" / "ZV" / "Baza danych" / "SQL");
                       },
                       {"-x"},
                       "",
                       ".sql",
                       "NIEPOWODZENIE: Nie udało się zapisać struktury tabeli ",
                       {".sql."}}),
    [](const ::testing::TestParamInfo<FailedSaveCase> &info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

} // namespace

namespace {

// A data root that cannot be listed is not an empty one: the start says so
// and ends, and offers no new company in the place of the one it cannot see.
TEST(FailuresToldE2E, ADataRootThatCannotBeListedIsNotTakenForAnEmptyOne)
{
    ProgramFolder prog("unlistable-root");
    makeCompany(prog);
    RunResult r = prog.run({"-x"}, "", kDayAfterFirstStart, {{"ZV_FAULT_OPEN", "Dane"}});
    EXPECT_EQ(r.exitCode, 1) << r.transcriptText();
    EXPECT_TRUE(tells(r, "NIEPOWODZENIE: Nie można odczytać katalogu danych ",
                      {"nie można odczytać zawartości folderu", "dane nie zostały zmienione"}))
        << r.transcriptText();
    EXPECT_FALSE(r.shows("OKNO: Pierwszy start")) << r.transcriptText();
    EXPECT_TRUE(fs::is_directory(prog.dataRoot() / "2025"));
}

fs::path toolbarStore(const ProgramFolder &prog)
{
    return prog.path() / "Core" / "ZV" / "Ustawienia" / "Pasek Narzedzi.ini";
}

} // namespace

// With the function catalogue unreadable, the toolbar editor says that it
// could not read the toolbar whole and refuses to save it: the user's
// toolbar stays as it was.
TEST(FailuresToldE2E, TheToolbarEditorRefusesToSaveAToolbarNotReadWhole)
{
    ProgramFolder prog("toolbar-unread");
    ASSERT_NO_FATAL_FAILURE(makeCompany(prog));
    const std::string stored =
        "\xEF\xBB\xBF[Pasek Narzędzi]\r\nPrzycisk 1=Dane firmy\r\nPrzycisk 2=Separator\r\n"
        "Przycisk 3=Stawki VAT\r\n";
    writeFile(toolbarStore(prog), stored);
    const std::string junk(600, '\x7f');
    writeFile(prog.dataRoot() / "Tabele" / "FUNKCJE.dbf", junk);

    RunResult r = prog.run({},
                           "answer no\n" + kMainWindow +
                               // The catalogue's functions are missing from the side panel too: the
                               // editor opens from the toolbar's edit button.
                               "press hint \"Dodaj nową funkcję\"\nmenu \"Edytuj\"\n"
                               "window \"Edycja paska narzędzi\"\n"
                               "press \"Separator\"\npress \"OK\"\nwindow \"Edycja paska narzędzi\"\n"
                               "press \"Anuluj\"\n" +
                               kMainWindow + "close\n",
                           kDayAfterFirstStart);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(
        tells(r, "NIEPOWODZENIE: Nie udało się wczytać całego paska narzędzi.\\r\\nFUNKCJE: ",
              {"Pasek narzędzi nie zostanie zapisany, aby nie utracić przycisków, których nie wczytano."}))
        << r.transcriptText();
    EXPECT_EQ(readFile(toolbarStore(prog)), stored);
    EXPECT_EQ(readFile(prog.dataRoot() / "Tabele" / "FUNKCJE.dbf"), junk);
}

// A restore whose removal of the old data fails (the disk is full) tells,
// beside its success, what stays on the disk, where and how large; the
// next start removes it.
TEST(FailuresToldE2E, ARestoreThatCannotTidyUpSaysWhatItLeft)
{
    ProgramFolder base("restore-tidy-base");
    ASSERT_NO_FATAL_FAILURE(makeCompany(base));
    const fs::path copy = base.path() / "Kopia danych";
    fs::copy(base.dataRoot(), copy, fs::copy_options::recursive);
    addRecords(copy / "Tabele" / "KLIENT.dbf", 2, "Z kopii ");
    const fs::path archive = base.path() / "Kopia.zip";
    ASSERT_GT(ZIP(archive.string(), copy.string() + "/*.*", "", true), 0);
    const std::string script = "answer no\n" + kMainWindow +
                               "press \"Odtworzenie kopii bezpieczeństwa\"\n"
                               "window \"Przywracanie kopii bezpieczeństwa\"\n"
                               "set \"Plik kopii\" " +
                               quoted(archive.string()) + "\npress \"Przywróć\"\nanswer no\n" + kMainWindow +
                               "close\n";

    ProgramFolder counted("restore-tidy-count", base.path());
    const Trial clean = runWithFault(counted, {}, script, kDayAfterFirstStart, 0, Fault::DiskFull);
    ASSERT_EQ(clean.run.exitCode, 0) << clean.run.transcriptText();
    // The journal's last record: the old files are to go.
    const std::string journalFile = RestoreJournal::kFileName;
    const long clearing = writesTo(clean, journalFile); // among the journal's writes
    ASSERT_GT(clearing, 0);

    ProgramFolder prog("restore-tidy", base.path());
    const Trial full = runWithFault(prog, {}, script, kDayAfterFirstStart, clearing, Fault::DiskFull,
                                    countingWritesTo(journalFile));
    ASSERT_TRUE(full.hit);
    ASSERT_NE(full.faulty.find(journalFile), std::string::npos) << full.faulty;
    const RestoreJournal journal(prog.dataRoot().string());
    // The size told, as the user reads it: kilobytes (1024 bytes) rounded up
    // below a megabyte, megabytes rounded up above.
    std::uintmax_t bytes = 0;
    for (const auto &entry : fs::recursive_directory_iterator(journal.previous()))
        if (entry.is_regular_file())
            bytes += entry.file_size();
    const std::string size = bytes < (1u << 20) ? std::to_string((bytes + 1023) / 1024) + " KB"
                                                : std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB";
    EXPECT_TRUE(
        tells(full.run,
              "POWIADOMIENIE: Kopia bezpieczeństwa została przywrócona.\\r\\nNie udało się usunąć plików "
              "pozostałych po przywracaniu (",
              {"Na dysku pozostały:\\r\\n" + journal.previous() + " (" + size + ")",
               "Program usunie je przy następnym uruchomieniu."}))
        << full.run.transcriptText();
    EXPECT_TRUE(fs::exists(journal.previous()));

    RunResult next = prog.run({"-x"}, "", kDayAfterFirstStart);
    EXPECT_EQ(next.exitCode, 0) << next.transcriptText();
    EXPECT_FALSE(fs::exists(journal.previous()));
    EXPECT_FALSE(fs::exists(journal.staging()));
}

// A refused restore whose unpacked files cannot be removed says what stayed
// where; the next starts never tell of an interrupted restore, which never
// began: one that still cannot remove the files says so and goes on, one
// that can removes them.
TEST(FailuresToldE2E, ARefusedRestoreThatCannotRemoveItsFilesIsNotToldAsInterrupted)
{
    ProgramFolder prog("restore-refused-left");
    ASSERT_NO_FATAL_FAILURE(makeCompany(prog));
    const fs::path notBackup = prog.path() / "Nie kopia";
    writeFile(notBackup / "notatka.txt", "to nie jest kopia");
    const fs::path archive = prog.path() / "Notatka.zip";
    ASSERT_GT(ZIP(archive.string(), notBackup.string() + "/*.*", "", true), 0);
    const RestoreJournal journal(prog.dataRoot().string());
    const std::map<std::string, std::string> closed = {
        {"ZV_FAULT_OPEN", fs::path(journal.staging()).filename()}};
    const std::string klient = readFile(prog.dataRoot() / "Tabele" / "KLIENT.dbf");

    RunResult refused =
        prog.run({},
                 "answer no\n" + kMainWindow +
                     "press \"Odtworzenie kopii bezpieczeństwa\"\n"
                     "window \"Przywracanie kopii bezpieczeństwa\"\n"
                     "set \"Plik kopii\" " +
                     quoted(archive.string()) +
                     "\npress \"Przywróć\"\nwindow \"Przywracanie kopii bezpieczeństwa\"\nclose\n" +
                     kMainWindow + "close\n",
                 kDayAfterFirstStart, closed);
    EXPECT_EQ(refused.exitCode, 0) << refused.transcriptText();
    EXPECT_TRUE(tells(refused, "NIEPOWODZENIE: Nie można przywrócić kopii bezpieczeństwa ",
                      {"to nie jest kopia bezpieczeństwa",
                       "Dane nie zostały zmienione.\\r\\nNie udało się usunąć "
                       "plików pozostałych po rozpakowaniu kopii (nie można usunąć folderu " +
                           journal.staging(),
                       "Na dysku pozostały:\\r\\n" + journal.staging() + " (",
                       "Program usunie je przy następnym uruchomieniu."}))
        << refused.transcriptText();
    ASSERT_TRUE(fs::exists(journal.staging()));

    const std::string interrupted = "POWIADOMIENIE: Przywracanie kopii bezpieczeństwa zostało przerwane";
    RunResult stillThere = prog.run({"-x"}, "", kDayAfterFirstStart, closed);
    EXPECT_EQ(stillThere.exitCode, 0) << stillThere.transcriptText();
    EXPECT_TRUE(
        tells(stillThere,
              "NIEPOWODZENIE: Kopia bezpieczeństwa nie została przywrócona; dane nie zostały zmienione.",
              {"Na dysku pozostały:\\r\\n" + journal.staging() + " ("}))
        << stillThere.transcriptText();
    EXPECT_FALSE(stillThere.showsLineStarting(interrupted)) << stillThere.transcriptText();

    RunResult removed = prog.run({"-x"}, "", kDayAfterFirstStart);
    EXPECT_EQ(removed.exitCode, 0) << removed.transcriptText();
    EXPECT_TRUE(
        removed.shows("POWIADOMIENIE: Usunięto pliki rozpakowanej kopii bezpieczeństwa pozostawione w "
                      "katalogu " +
                      journal.staging() + ". Kopia nie została przywrócona; dane nie zostały zmienione."))
        << removed.transcriptText();
    EXPECT_FALSE(removed.showsLineStarting(interrupted)) << removed.transcriptText();
    EXPECT_FALSE(fs::exists(journal.staging()));
    EXPECT_EQ(readFile(prog.dataRoot() / "Tabele" / "KLIENT.dbf"), klient);
}

namespace {

const std::vector<std::string> kOfficeTokens = {"-f", "Firma.zip", "", "-x"};
const std::string kLockQuestion = "zostały już otwarte na komputerze";

} // namespace

// A check-in that failed (the disk of the office folder full) leaves this
// computer's lock: the next start knows it for its own and says so, not
// that another computer has the company open; it offers the working copy
// left behind.
TEST(FailuresToldE2E, OwnLockLeftByAFailedCheckInIsNotAnotherComputers)
{
    ProgramFolder prog("office-own-lock");
    const fs::path archive = prog.path() / "Biuro" / "Firma.zip";
    const fs::path lock = prog.path() / "Biuro" / "Firma.lck";
    makeOfficeArchive(archive);
    const Trial whole = runWithFault(prog, kOfficeTokens, "answer no\n", "2026-06-15", 0, Fault::DiskFull);
    ASSERT_EQ(whole.run.exitCode, 0) << whole.run.transcriptText();
    long packing = 0;
    for (std::size_t i = 0; i < whole.writes.size() && packing == 0; ++i) {
        const fs::path path(whole.writes[i]);
        if (path.parent_path() == archive.parent_path() && isUnfinishedArchiveName(path.filename().string()))
            packing = long(i) + 1;
    }
    ASSERT_GT(packing, 0);
    makeOfficeArchive(archive);
    const Trial failed =
        runWithFault(prog, kOfficeTokens, "answer no\n", "2026-06-15", packing, Fault::DiskFull);
    ASSERT_TRUE(failed.hit);
    ASSERT_TRUE(fs::exists(lock));

    RunResult next = prog.run(
        kOfficeTokens, "answer yes\nwindow \"Odnaleziono dane firmy\"\npress \"Dane lokalne\"\nanswer no\n",
        "2026-06-15");
    EXPECT_EQ(next.exitCode, 0) << next.transcriptText();
    EXPECT_EQ(next.transcriptText().find(kLockQuestion), std::string::npos) << next.transcriptText();
    EXPECT_TRUE(next.showsLineStarting("PYTANIENACZAS: Dane firmy \"Firma\" pobrane "))
        << next.transcriptText();
    EXPECT_NE(next.transcriptText().find(" przez program na tym komputerze nie zostały przesłane z powrotem "
                                         "na serwer"),
              std::string::npos)
        << next.transcriptText();
    EXPECT_TRUE(next.shows("OKNO: Odnaleziono dane firmy")) << next.transcriptText();
    // Sent back this time: the copy and the lock are gone.
    EXPECT_FALSE(fs::exists(lock));
    EXPECT_FALSE(fs::exists(prog.path() / "BiuroLokalne" / "Firma"));
}

// An office start that finds the unpacked files of an earlier check-out
// (its replacement of the working copy never happened) and cannot remove
// them says what stayed where and does not unpack over them; the next
// start removes them and checks the company out.
TEST(FailuresToldE2E, UnpackedOfficeFilesThatCannotGoAreNamed)
{
    ProgramFolder prog("office-unpacked-left");
    const fs::path archive = prog.path() / "Biuro" / "Firma.zip";
    makeOfficeArchive(archive);
    const fs::path staging = prog.path() / "BiuroLokalne" / "Firma.przywracanie";
    writeFile(staging / "Tabele" / "KLIENT.dbf", "niedokończone");
    const std::string left = "Nie udało się usunąć plików pozostałych po rozpakowaniu danych z serwera (nie "
                             "można usunąć folderu " +
                             staging.string();
    RunResult refused = prog.run(kOfficeTokens, "", "2026-06-15", {{"ZV_FAULT_OPEN", "Firma.przywracanie"}});
    EXPECT_NE(refused.exitCode, 0) << refused.transcriptText();
    EXPECT_TRUE(tells(refused,
                      "NIEPOWODZENIE: Dane firmy pobrane z serwera nie zastąpiły danych lokalnych; dane "
                      "lokalne nie zostały zmienione.",
                      {left, "Na dysku pozostały:\\r\\n" + staging.string() + " ("}))
        << refused.transcriptText();
    EXPECT_TRUE(refused.transcriptText().find(
                    "nie można usunąć plików wcześniejszego pobierania z katalogu " + staging.string()) !=
                std::string::npos)
        << refused.transcriptText();
    EXPECT_FALSE(
        refused.showsLineStarting("POWIADOMIENIE: Zastępowanie danych lokalnych firmy danymi z serwera "
                                  "zostało przerwane"))
        << refused.transcriptText();
    EXPECT_EQ(readFile(staging / "Tabele" / "KLIENT.dbf"), "niedokończone");

    RunResult next = prog.run(kOfficeTokens, "answer no\n", "2026-06-15");
    EXPECT_EQ(next.exitCode, 0) << next.transcriptText();
    EXPECT_TRUE(next.shows("POWIADOMIENIE: Usunięto pliki danych firmy pobranych z serwera pozostawione w "
                           "katalogu " +
                           staging.string() + ". Dane lokalne nie zostały zmienione."))
        << next.transcriptText();
    EXPECT_FALSE(fs::exists(staging));
}

// A lock found at check-out: whose it is decides whether the user is asked,
// and a lock a running program holds cannot be taken at all.
TEST(FailuresToldE2E, ALockFoundAtCheckOutIsToldByWhoseItIs)
{
    const auto named = os::hostName();
    const std::string host = named ? *named : std::string("?");
    const std::string running = std::to_string(os::processId());
    struct Case {
        const char *name;
        std::string lock; // the lock file's text
        bool held;        // a running program holds the file
        std::string script;
        int exitCode;
        std::string told; // the start of a line the user sees; the lock file stays as it was
    };
    const std::string other =
        "host=KSIEGOWA\r\nuuid=1\r\ndate=2026-06-01 10:00:00\r\npid=" + running + "\r\n";
    const std::string here =
        "host=" + host + "\r\nuuid=2\r\ndate=2026-06-01 10:00:00\r\npid=" + running + "\r\n";
    const Case cases[] = {
        {"another computer's", other, false, "answer no\n", 1,
         "PYTANIENACZAS: Dane firmy \"Firma\" zostały już otwarte na komputerze \"KSIEGOWA\"."},
        // Another run of this computer works on the company now.
        {"a running program's here", here, false, "answer no\n", 1,
         "PYTANIENACZAS: Dane firmy \"Firma\" zostały już otwarte na komputerze \"" + host + "\"."},
        {"held by a running program", other, true, "", 1,
         "BLADKRYTYCZNY: Dane firmy \"Firma\" są teraz otwarte na komputerze \"KSIEGOWA\" (pobrane "
         "2026-06-01 10:00:00) przez działający tam program. Program zatrzymany."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder prog("office-lock-found");
        const fs::path archive = prog.path() / "Biuro" / "Firma.zip";
        const fs::path lock = prog.path() / "Biuro" / "Firma.lck";
        makeOfficeArchive(archive);
        writeFile(lock, c.lock);
        std::optional<os::File> holder;
        if (c.held) {
            auto file = os::File::open(lock.string(), os::OpenMode::ReadWrite);
            ASSERT_TRUE(file);
            ASSERT_TRUE(file->lock(0, 0, os::LockKind::Exclusive));
            holder = std::move(*file);
        }
        RunResult r = prog.run(kOfficeTokens, c.script, "2026-06-15");
        EXPECT_EQ(r.exitCode, c.exitCode) << r.transcriptText();
        EXPECT_TRUE(r.showsLineStarting(c.told)) << r.transcriptText();
        EXPECT_EQ(readFile(lock), c.lock);
        EXPECT_FALSE(fs::exists(prog.path() / "BiuroLokalne" / "Firma" / "2026")) << r.transcriptText();
    }
}
