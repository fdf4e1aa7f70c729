// The settings editors through the built zv when things go wrong: another
// workstation saved the same record while the editor was open, the input
// breaks a rule, a write of the save failed. The user is told why, what the
// other one saved stays, and the input stays in the window.
#include "FaultHarness.h"
#include "Workstations.h"

#include "platform/db/Table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

using namespace zv;
using namespace zv::e2e;
using namespace zv::e2e::faults;
namespace fs = std::filesystem;

namespace {

// The windows: a list (or the launcher's button) from the main window and
// the editor of its first record.
struct Editor {
    std::string list;   // the list's window; "" for the tax scale, opened without one
    std::string button; // on the main window
    std::string editor; // the editor's title
};
const Editor kVat{"Stawki VAT", "Stawki VAT", "Edycja stawek VAT"};
const Editor kScale{"", "Skala podatkowa", "Edycja skali podatkowej"};
const Editor kShortcut{"Skróty klawiszowe", "Skróty klawiszowe", "Edycja skrótu klawiszowego"};
const Editor kPerson{"Osoby uprawnione do wystawiania faktur", "Osoby uprawnione do wystawiania faktur",
                     "Edycja danych osoby uprawnionych do wystawiania faktur"};

// From the main window into the editor of the first record.
std::string open(const Editor &e)
{
    std::string s = "press \"" + e.button + "\"\n";
    if (!e.list.empty())
        s += "window \"" + e.list + "\"\npick list 1\npress \"Edytuj\"\n";
    return s + "window \"" + e.editor + "\"\n";
}

// From the editor, once it has closed, back to `main`.
std::string back(const Editor &e, const std::string &main)
{
    return (e.list.empty() ? "" : "window \"" + e.list + "\"\nclose\n") + main;
}

// A failed OK given up: the editor still stands with the input, its close
// asks whether to drop the changes.
std::string giveUp(const Editor &e, const std::string &main)
{
    return "window \"" + e.editor + "\"\nclose\nanswer yes\n" + back(e, main);
}

// Each record of a table by `fields` ("FIELD='text'|FIELD=number|..."), the
// texts without their padding; the table read whole.
std::vector<std::string> rows(const fs::path &table, const std::vector<std::string> &fields)
{
    std::string why;
    std::vector<std::string> out = recordsOf(table, why, fields);
    EXPECT_TRUE(why.empty()) << why;
    for (std::string &row : out)
        row = std::regex_replace(row, std::regex(" +'"), "'");
    return out;
}

bool tells(const RunResult &run, const std::string &start, const std::string &part)
{
    return std::any_of(run.transcript.begin(), run.transcript.end(), [&](const std::string &l) {
        return l.starts_with("NIEPOWODZENIE: " + start) && l.find(part) != std::string::npos;
    });
}

// A company with a VAT-rate set from July, a shortcut F5 and a person
// authorised to issue invoices, and no backup offer at exit.
class SettingsEditorsE2E : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        base = new ProgramFolder("settings-editors");
        RunResult created = base->run({}, script::newCompany());
        ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
        setOption(base->dataRoot(), "ArchiwumNaKoncu", ".F.");
        RunResult filled = base->run(
            {},
            script::started +
                "press \"Stawki VAT\"\nwindow \"Stawki VAT\"\npress \"Nowy\"\nwindow \"Nowe stawki VAT\"\n" +
                "set \"Data\" \"01.07.2026\"\npress \"OK\"\nwindow \"Stawki VAT\"\nclose\n" + kMainWindow +
                "press \"Skróty klawiszowe\"\nwindow \"Skróty klawiszowe\"\npress \"Nowy\"\n" +
                "window \"Nowy skrót klawiszowy\"\nset \"Klawisz\" \"F5\"\nset \"Funkcja\" \"Stawki VAT\"\n" +
                "press \"OK\"\nwindow \"Skróty klawiszowe\"\nclose\n" + kMainWindow + "press \"" +
                kPerson.button + "\"\nwindow \"" + kPerson.list + "\"\npress \"Nowy\"\n" +
                "window \"Nowa osoba uprawniona do wystawiania faktur\"\nset 1 \"Kowalski\"\nset 2 "
                "\"Jan\"\n" +
                "press \"OK\"\nwindow \"" + kPerson.list + "\"\nclose\n" + script::closedWithoutOffer,
            kRunDay);
        ASSERT_EQ(filled.exitCode, 0) << filled.transcriptText();
        ASSERT_EQ(recordTexts(tables() / "STVAT.dbf", {"PTU_A_N"}).size(), 1u) << filled.transcriptText();
        ASSERT_EQ(recordTexts(tables() / "SKROTY.dbf", {"KLAWISZ", "FUNKCJA"}),
                  std::vector<std::string>{"F5|Stawki VAT"})
            << filled.transcriptText();
        ASSERT_EQ(recordTexts(tables() / "OSOBYF.dbf", {"NAZWISKO", "IMIE"}),
                  std::vector<std::string>{"Kowalski|Jan"})
            << filled.transcriptText();
    }
    static void TearDownTestSuite()
    {
        delete base;
        base = nullptr;
    }
    static fs::path tables() { return base->dataRoot() / "Tabele"; }
    static ProgramFolder *base;
};

ProgramFolder *SettingsEditorsE2E::base = nullptr;

// Anna opens a settings record and types into it; meanwhile Jan saves the
// same record with another change. Anna's OK then writes nothing: she is
// told why, and Jan's change stays on the share.
TEST_F(SettingsEditorsE2E, ASaveDoesNotOverwriteWhatAnotherWorkstationSaved)
{
    struct Case {
        Editor editor;
        std::string anna;                // Anna's input
        std::string jan;                 // Jan's input, saved
        std::string table;               // in the share's "Tabele"
        std::vector<std::string> fields; // what the table is compared by
        std::vector<std::string> stored; // the table afterwards: Jan's save only
        std::string told;                // what Anna's OK says
    };
    const Case cases[] = {
        {kVat,
         "set 10 \"ANNA\"\n",
         "set 11 \"JAN\"\n",
         "STVAT.dbf",
         {"PTU_A_N", "PTU_B_N"},
         {"PTU_A_N=''|PTU_B_N='JAN'|"},
         "Inny użytkownik zmienił te stawki VAT po otwarciu okna."},
        {kScale,
         "set \"Kwota wolna\" \"5000\"\n",
         "set \"Próg 2\" \"200000\"\n",
         "ROK.dbf",
         {"ROK_KS", "PROG_POD2", "ULGA_POD"},
         {"ROK_KS=2026|PROG_POD2=200000.00|ULGA_POD=3600.00|"},
         "Inny użytkownik zmienił skalę podatkową tego roku po otwarciu okna."},
        {kShortcut,
         "set \"Funkcja\" \"Skala podatkowa\"\n",
         "set \"Klawisz\" \"F6\"\n",
         "SKROTY.dbf",
         {"KLAWISZ", "FUNKCJA"},
         {"KLAWISZ='F6'|FUNKCJA='Stawki VAT'|"},
         "Inny użytkownik zmienił ten skrót klawiszowy po otwarciu okna."},
        {kPerson,
         "set 2 \"Janina\"\n",
         "set 1 \"Nowak\"\n",
         "OSOBYF.dbf",
         {"NAZWISKO", "IMIE"},
         {"NAZWISKO='Nowak'|IMIE='Jan'|"},
         "Inny użytkownik zmienił dane tej osoby po otwarciu okna."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.editor.editor);
        Workstations office("settings", *base, base->dataRoot());
        const std::string annaMain = script::mainWindow(script::company, "anna");
        const std::string janMain = script::mainWindow(script::company, "jan");
        const Workstations::Race race =
            office.race(office.login("anna", "a1") + annaMain + open(c.editor) + c.anna,
                        "press \"OK\"\n" + giveUp(c.editor, annaMain) + "close\n",
                        office.login("jan", "j1") + janMain + open(c.editor) + c.jan + "press \"OK\"\n" +
                            back(c.editor, janMain) + "close\n");
        const RunResult &anna = race.anna;
        EXPECT_EQ(race.jan.exitCode, 0) << race.jan.transcriptText();
        ASSERT_TRUE(race.janFirst) << "Jan's save came after Anna's OK\n" << anna.transcriptText();
        EXPECT_EQ(anna.exitCode, 0) << anna.transcriptText();
        EXPECT_TRUE(tells(anna, "Nie udało się zapisać zmian.", c.told)) << anna.transcriptText();
        EXPECT_EQ(rows(office.dataRoot() / "Tabele" / c.table, c.fields), c.stored);
    }
}

// Anna opens the company's data, a partner or the flat-rate layout while
// another workstation holds that record's lock; her OK is refused with that
// cause, her input stays until she gives up, and the record stays as it was.
TEST(SettingsEditorsLockE2E, ARecordAnotherWorkstationHoldsIsToldAsLocked)
{
    ProgramFolder base("settings-locked");
    RunResult created = base.run({}, script::newCompany("tick \"Ewidencja przychodów (ryczałt)\"\n"));
    ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
    setOption(base.dataRoot(), "ArchiwumNaKoncu", ".F.");
    RunResult filled = base.run(
        {},
        script::started +
            "press \"Właściciele i wspólnicy\"\nwindow \"Wspólnicy\"\npress \"Nowy\"\n"
            "window \"Nowy wspólnik\"\nset \"Nazwisko\" \"Kowalska\"\nset \"Pierwsze imię\" \"Anna\"\n"
            "set \"PESEL\" \"44051401359\"\nanswer yes\npress \"OK\"\nwindow \"Wspólnicy\"\nclose\n" +
            kMainWindow + "press \"Stawki ryczałtu\"\nwindow \"Edycja stawek ryczałtu\"\npress \"OK\"\n" +
            script::closedWithoutOffer,
        kRunDay);
    ASSERT_EQ(filled.exitCode, 0) << filled.transcriptText();

    struct Case {
        std::string name;
        std::string open;   // from the main window into the editor, input typed
        std::string giveUp; // after the refused OK, back to the main window
        std::string table;  // under the share's data root
        std::vector<std::string> fields;
    };
    const std::string partners = "window \"Wspólnicy\"\nclose\n";
    const Case cases[] = {
        {"company",
         "press \"Dane firmy\"\nwindow \"Edycja danych firmy\"\nset \"Nazwa skrócona\" \"UsługiA\"\n",
         "window \"Edycja danych firmy\"\nclose\nanswer yes\n",
         "2026/FIRMA.dbf",
         {"NAZWASKR"}},
        {"partner",
         "press \"Właściciele i wspólnicy\"\nwindow \"Wspólnicy\"\npick list 1\npress \"Edytuj\"\n"
         "window \"Edycja danych o wspólnikach\"\nset \"Pierwsze imię\" \"AnnaA\"\n",
         "window \"Edycja danych o wspólnikach\"\nclose\nanswer yes\n" + partners,
         "2026/WSPOLNIK.dbf",
         {"NAZWISKO", "IMIE"}},
        {"flat rate",
         "press \"Stawki ryczałtu\"\nwindow \"Edycja stawek ryczałtu\"\n",
         "window \"Edycja stawek ryczałtu\"\nclose\n",
         "Tabele/ROK.dbf",
         {"ROK_KS", "STAWKAR1", "STAWKAR2", "STAWKAR3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Workstations office("settings-locked", base, base.dataRoot());
        const fs::path table = office.dataRoot() / c.table;
        const std::vector<std::string> before = rows(table, c.fields);
        ASSERT_FALSE(before.empty());
        // Jan's workstation holds the record (the table's first) meanwhile.
        auto held = Table::open(table.string());
        ASSERT_TRUE(held.isOk()) << table;
        ASSERT_TRUE(held.value()->goTo(1).isOk());
        ASSERT_TRUE(held.value()->lockRecord().isOk());
        const std::string annaMain = script::mainWindow(script::company, "anna");
        RunResult anna = office.anna().run({"-n"}, office.login("anna", "a1") + annaMain + c.open +
                                                       "press \"OK\"\n" + c.giveUp + annaMain + "close\n");
        ASSERT_TRUE(held.value()->close().isOk());
        EXPECT_EQ(anna.exitCode, 0) << anna.transcriptText();
        EXPECT_TRUE(tells(anna, "Nie udało się zapisać zmian.\\r\\nWprowadzone dane pozostały w oknie.\\r\\n",
                          "Rekord jest zablokowany przez innego użytkownika."))
            << anna.transcriptText();
        EXPECT_FALSE(tells(anna, "", "zapis się nie powiódł")) << anna.transcriptText();
        EXPECT_EQ(rows(table, c.fields), before);
    }
}

// A number of thresholds the scale cannot hold is told, and the editor
// stays with the input until it is corrected; the corrected scale saves.
TEST_F(SettingsEditorsE2E, ATaxScaleWithMoreThresholdsThanItHoldsIsToldAndStaysOpen)
{
    for (const std::string count : {"4", "9"}) {
        SCOPED_TRACE(count);
        ProgramFolder prog("settings-scale", base->path());
        RunResult run =
            prog.run({},
                     script::started + open(kScale) + "set \"Liczba progów\" \"" + count +
                         "\"\nset \"Kwota wolna\" \"4000\"\npress \"OK\"\nwindow \"" + kScale.editor +
                         "\"\nset \"Liczba progów\" \"2\"\npress \"OK\"\n" + script::closedWithoutOffer,
                     kRunDay);
        EXPECT_EQ(run.exitCode, 0) << run.transcriptText();
        EXPECT_TRUE(tells(run, "Liczba progów może wynosić od 0 do 3", "")) << run.transcriptText();
        EXPECT_EQ(rows(prog.dataRoot() / "Tabele" / "ROK.dbf", {"ILOSC_PR", "ULGA_POD"}),
                  std::vector<std::string>{"ILOSC_PR=2|ULGA_POD=4000.00|"});
    }
}

// A write of a record editor's save that fails is told with its cause (not
// as a record another user holds), the input stays, and the record on disk
// is as it was.
TEST_F(SettingsEditorsE2E, ARecordEditorsFailedWriteIsToldWithItsCause)
{
    struct Case {
        Editor editor;
        std::string input;
        std::string table;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {kVat, "set 10 \"NOWY\"\n", "STVAT.dbf", {"PTU_A_N"}},
        {kPerson, "set 2 \"Janina\"\n", "OSOBYF.dbf", {"NAZWISKO", "IMIE"}},
        {kShortcut, "set \"Klawisz\" \"F6\"\n", "SKROTY.dbf", {"KLAWISZ", "FUNKCJA"}},
        {kScale, "set \"Kwota wolna\" \"4000\"\n", "ROK.dbf", {"ULGA_POD"}},
    };
    for (const Case &c : cases) {
        const fs::path table = fs::path("Tabele") / c.table;
        const std::vector<std::string> before = rows(base->dataRoot() / table, c.fields);
        ProgramFolder counted("settings-write-count", base->path());
        const Trial clean = runWithFault(counted, {},
                                         script::started + open(c.editor) + c.input + "press \"OK\"\n" +
                                             back(c.editor, kMainWindow) + "close\n",
                                         kRunDay, 0, Fault::IoError);
        ASSERT_EQ(clean.run.exitCode, 0) << clean.run.transcriptText();
        ASSERT_NE(rows(counted.dataRoot() / table, c.fields), before);
        // The first write to the table, counted among those alone.
        const std::string file = "/" + c.table;
        ASSERT_GT(writesTo(clean, file), 0);
        for (Fault fault : {Fault::IoError, Fault::DiskFull}) {
            SCOPED_TRACE(c.editor.editor + " " + nameOf(fault));
            ProgramFolder failed("settings-write", base->path());
            Trial t = runWithFault(failed, {},
                                   script::started + open(c.editor) + c.input + "press \"OK\"\n" +
                                       giveUp(c.editor, kMainWindow) + "close\n",
                                   kRunDay, 1, fault, countingWritesTo(file));
            ASSERT_TRUE(t.hit);
            ASSERT_TRUE(t.faulty.ends_with(file)) << t.faulty;
            EXPECT_EQ(t.run.exitCode, 0) << t.run.transcriptText();
            EXPECT_TRUE(tells(t.run,
                              "Nie udało się zapisać zmian.\\r\\nWprowadzone dane pozostały w oknie.\\r\\n",
                              c.table))
                << t.run.transcriptText();
            EXPECT_FALSE(tells(t.run, "", "zablokowany przez innego użytkownika")) << t.run.transcriptText();
            EXPECT_EQ(rows(failed.dataRoot() / table, c.fields), before);
        }
    }
}

// A toolbar save that fails is told and keeps the editor with the
// arrangement made in it: the next OK, once the cause is gone, saves it.
TEST_F(SettingsEditorsE2E, AFailedToolbarSaveKeepsTheEditorWithTheArrangement)
{
    const std::string arrange =
        script::started +
        "press \"Edycja paska narzędzi\"\nwindow \"Edycja paska narzędzi\"\npress \"Separator\"\n";
    const auto toolbar = [](ProgramFolder &prog) {
        const fs::path file = prog.path() / "Core" / "ZV" / "Ustawienia" / "Pasek Narzedzi.ini";
        return fs::exists(file) ? readFile(file) : std::string();
    };
    ProgramFolder counted("settings-toolbar-count", base->path());
    const Trial clean = runWithFault(counted, {}, arrange + "press \"OK\"\n" + script::closedWithoutOffer,
                                     kRunDay, 0, Fault::IoError);
    ASSERT_EQ(clean.run.exitCode, 0) << clean.run.transcriptText();
    const std::string saved = toolbar(counted);
    ASSERT_NE(saved, toolbar(*base));
    // The writes to the toolbar's file, counted among those alone.
    const std::string file = "Pasek Narzedzi";
    ASSERT_GT(writesTo(clean, file), 0);
    for (long n = 1; n <= writesTo(clean, file); ++n) {
        SCOPED_TRACE("toolbar write " + std::to_string(n));
        ProgramFolder failed("settings-toolbar", base->path());
        Trial t = runWithFault(failed, {},
                               arrange + "press \"OK\"\nwindow \"Edycja paska narzędzi\"\npress \"OK\"\n" +
                                   script::closedWithoutOffer,
                               kRunDay, n, Fault::IoError, countingWritesTo(file));
        ASSERT_TRUE(t.hit);
        ASSERT_NE(t.faulty.find(file), std::string::npos) << t.faulty;
        EXPECT_EQ(t.run.exitCode, 0) << t.run.transcriptText();
        EXPECT_TRUE(
            tells(t.run, "Nie udało się zapisać paska narzędzi.", "Układ przycisków pozostał w oknie."))
            << t.run.transcriptText();
        EXPECT_EQ(toolbar(failed), saved) << t.run.transcriptText();
    }
}

} // namespace
