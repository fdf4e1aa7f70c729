// The scripted user on the built zv reads what the windows show, presses the
// toolbar's picture buttons by their hints, activates list rows and windows,
// posts events to the main loop, and sees the main window's title change.
#include "ZvRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace zv::e2e {
namespace {

namespace fs = std::filesystem;

// A company made by a first start, with these functions on the toolbar.
void makeCompany(ProgramFolder &prog, const std::vector<std::string> &toolbar)
{
    RunResult r =
        prog.run({}, "window \"Pierwszy start\"\npress \"Nowa firma\"\n"
                     "window \"Tworzenie nowej firmy\"\npress \"Pomiń\"\n"
                     "window \"Tworzenie nowej firmy\"\n"
                     "set \"Nazwa skrócona\" \"Usługi\"\nset \"Nazwa pełna\" \"Usługi Testowe\"\n"
                     "set \"NIP\" \"1234563218\"\nset \"REGON\" \"123456785\"\npick \"Urząd skarbowy\" 1\n"
                     "pick \"Forma prawna\" \"osoba nie fizyczna\"\npress \"OK\"\n" +
                         script::noContactSettings + script::mainWindow("Usługi Testowe") + "close\n" +
                         script::noBackupAtExit);
    ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
    // The toolbar store, UTF-8 with its byte-order mark.
    std::ofstream store(prog.path() / "Core" / "ZV" / "Ustawienia" / "Pasek Narzedzi.ini", std::ios::binary);
    store << "\xEF\xBB\xBF[Pasek Narzędzi]\r\n";
    for (std::size_t i = 0; i < toolbar.size(); ++i)
        store << "Przycisk " << i + 1 << "=" << toolbar[i] << "\r\n";
}

TEST(ScriptStepsE2E, MainWindowIsReadAndItsToolbarPressedByHint)
{
    ProgramFolder prog("steps-toolbar");
    makeCompany(prog, {});
    // The period button asks for the month; the main window then refreshes
    // its period indicator.
    RunResult r = prog.run({}, script::noContactSettings + script::mainWindow("Usługi Testowe") +
                                   "show\n"
                                   "press hint \"Naciśnij jeśli chcesz zmienić okres księgowy\"\n"
                                   "answer \"Marzec\"\n"
                                   "window \"Zelvora \\\"Vintrel\\\" dla firmy Usługi Testowe\"\n"
                                   "show\nclose\n" +
                                   script::noBackupAtExit);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    for (const char *line : {
             "WIDOK: Zelvora \"Vintrel\" ",
             "ELEMENT: WDGMENUBAR - ",
             "ELEMENT:   WDGCUSTOMMENU - \"Program\" = \"\" enabled visible",
             "ELEMENT: WDGTOOLBAR - ",
             "ELEMENT:   WDGTOOLBARPUSHBUTTON - \"Naciśnij jeśli chcesz zmienić okres księgowy\" = \"\" "
             "enabled "
             "visible",
             "ELEMENT:   WDGTOOLBARSTATIC - \"Sty '26\" = \"\" enabled visible",
             "ELEMENT:   WDGTOOLBARSTATIC - \"Mar '26\" = \"\" enabled visible",
         })
        EXPECT_TRUE(r.showsLineStarting(line)) << line << "\n" << r.transcriptText();
    EXPECT_TRUE(r.shows("PYTANIECUSTOMOWE: Wybierz miesiąc księgowy => Marzec")) << r.transcriptText();
}

TEST(ScriptStepsE2E, ListRowsAreReadAndChosen)
{
    ProgramFolder prog("steps-list");
    makeCompany(prog, {"Osoby uprawnione do wystawiania faktur"});
    const std::string list = "window \"Osoby uprawnione do wystawiania faktur\"\n";
    RunResult r = prog.run({}, script::noContactSettings + script::mainWindow("Usługi Testowe") +
                                   "press hint \"Osoby uprawnione do wystawiania faktur\"\n" + list +
                                   "press \"Nowy\"\n"
                                   "window \"Nowa osoba uprawniona do wystawiania faktur\"\n"
                                   "show\nset 1 \"Kowalska\"\nset 2 \"Anna\"\npress \"OK\"\n" +
                                   list +
                                   "show list\n"
                                   // Choosing a row makes the person the default one.
                                   "choose list 1\n" +
                                   list + "show list\nclose\n" + script::mainWindow("Usługi Testowe") +
                                   "close\n" + script::noBackupAtExit);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    for (const char *line : {
             "ELEMENT: NAPIS - \"Nazwisko\" = \"\" enabled visible {10, 75}",
             "ELEMENT: POLETEKSTOWE 1 \"\" = \"\" enabled visible {100, 75} {340, 20}",
             "ELEMENT: POLETEKSTOWE 2 \"\" = \"\" enabled visible {100, 45} {340, 20}",
             "ELEMENT: PRZYCISKZIKONA - \"OK\" = \"\" enabled visible",
         })
        EXPECT_TRUE(r.showsLineStarting(line)) << line << "\n" << r.transcriptText();
    EXPECT_TRUE(r.shows("LISTA: Domyślne | Nazwisko | Imię")) << r.transcriptText();
    EXPECT_TRUE(r.shows("WIERSZ 1*:  | Kowalska | Anna")) << r.transcriptText();
    EXPECT_TRUE(r.shows("POWIADOMIENIE: Anna Kowalska został/a ustawiona jako domyślna osoba uprawniona do "
                        "wystawiania faktur."))
        << r.transcriptText();
    EXPECT_TRUE(r.shows("WIERSZ 1*: [ikona 9] | Kowalska | Anna")) << r.transcriptText();
}

TEST(ScriptStepsE2E, FocusBringsThePartnerListsShareWarning)
{
    // A company without partners: their shares do not sum to 100 %, which
    // the list says when it opens. An owner with the whole share, saved
    // from the main window, puts the shares right; the list follows that
    // check once it gets the focus.
    ProgramFolder prog("steps-focus");
    makeCompany(prog, {"Właściciele i wspólnicy"});
    const std::string strip = "ELEMENT:   NAPIS - \"Udział wspólników nie sumuje się do 100%\" = \"\" ";
    const std::string main = script::mainWindow("Usługi Testowe");
    RunResult r = prog.run(
        {},
        script::noContactSettings + main +
            "press hint \"Właściciele i wspólnicy\"\nwindow \"Wspólnicy\"\nshow\n" + main +
            "press \"Dane właściciela\"\nwindow \"Nowe dane właściciela\"\n"
            "set \"Nazwisko\" \"Kowalska\"\nset \"Pierwsze imię\" \"Anna\"\nset \"PESEL\" \"44051401359\"\n"
            "answer yes\ntab \"Udział\"\npress \"Edytuj\"\nwindow \"Edycja udziału\"\nset \"Udział\" "
            "\"100\"\n"
            "press \"OK\"\nwindow \"Nowe dane właściciela\"\npress \"OK\"\n"
            "window \"Wspólnicy\"\nshow\nfocus\nshow\nclose\n" +
            main + "close\n" + script::noBackupAtExit);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    std::vector<std::string> states;
    for (const std::string &line : r.transcript) {
        if (line.rfind(strip, 0) == 0)
            states.push_back(line.substr(strip.size(), line.find(" {") - strip.size()));
    }
    EXPECT_EQ(states, (std::vector<std::string>{"enabled visible", "enabled visible", "disabled hidden"}))
        << r.transcriptText();
}

TEST(ScriptStepsE2E, TheMainWindowsTitleFollowsTheCompanysName)
{
    ProgramFolder prog("steps-title");
    makeCompany(prog, {});
    // A new full name in the company editor reopens the company, and the
    // open main window takes the name into its title.
    RunResult r =
        prog.run({}, script::noContactSettings + script::mainWindow("Usługi Testowe") +
                         "press \"Dane firmy\"\nwindow \"Edycja danych firmy\"\n"
                         "set \"Nazwa pełna\" \"Usługi Odnowione\"\npress \"OK\"\n" +
                         script::mainWindow("Usługi Odnowione") + "close\n" + script::noBackupAtExit);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(
        r.shows("TYTUL: " + mainWindowTitle("Usługi Testowe") + " => " + mainWindowTitle("Usługi Odnowione")))
        << r.transcriptText();
    // The title is announced once, when the window opens with it.
    EXPECT_EQ(
        std::count(r.transcript.begin(), r.transcript.end(), "OKNO: " + mainWindowTitle("Usługi Testowe")), 1)
        << r.transcriptText();
}

TEST(ScriptStepsE2E, EventsAreHandedToTheMainLoop)
{
    ProgramFolder prog("steps-event");
    makeCompany(prog, {});
    // The quit event ends the main loop as closing the main window would.
    RunResult r = prog.run({}, script::noContactSettings + script::mainWindow("Usługi Testowe") +
                                   "event 134217732 nil nil\n" + script::noBackupAtExit);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(r.shows("OKNO: Zamykanie bazy danych")) << r.transcriptText();
}

} // namespace
} // namespace zv::e2e
