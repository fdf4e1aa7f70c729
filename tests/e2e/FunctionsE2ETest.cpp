// Every function of the catalogue behind the toolbar and the side panel,
// opened from the main window of a company and closed again, with the
// start-up information windows still open (they count as no open windows);
// the VAT-rate list once more beside a window that counts.
#include "Tabele.h"
#include "ZvRun.h"

#include "platform/db/catalog/KeyCodes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zv::e2e {
namespace {

std::string closeWindow(const std::string &title)
{
    return "window " + quoted(title) + "\nclose\n";
}

// How many lines of the transcript begin with this text.
long count(const RunResult &r, const std::string &start)
{
    return std::count_if(r.transcript.begin(), r.transcript.end(),
                         [&](const std::string &line) { return line.rfind(start, 0) == 0; });
}

TEST(FunctionsE2E, EveryCatalogueFunctionOpensFromTheMainWindowAndCloses)
{
    struct Case {
        const char *function;
        std::string steps;  // after the press, before the main window closes
        std::string shown;  // the start of a line of the transcript the function gave
        long times;         // how often it is there (start-up windows have some of the titles)
        std::string before; // from the main window back to it, before the press
    } cases[] = {
        {"Dane firmy", closeWindow("Edycja danych firmy"), "OKNO: Edycja danych firmy", 1},
        // The new owner's editor starts filled from the company; closed
        // untouched, it asks nothing.
        {"Dane właściciela", closeWindow("Nowe dane właściciela"), "OKNO: Nowe dane właściciela", 1},
        {"Właściciele i wspólnicy", closeWindow("Wspólnicy"), "OKNO: Wspólnicy", 1},
        {"Osoby uprawnione do wystawiania faktur", closeWindow("Osoby uprawnione do wystawiania faktur"),
         "OKNO: Osoby uprawnione do wystawiania faktur", 1},
        {"Stawki VAT", closeWindow("Stawki VAT"), "OKNO: Stawki VAT", 1},
        // With the company editor open the list asks to close every window
        // first; agreed, the editor goes and the list opens. Opened again, it
        // asks nothing: no window was left open.
        {"Stawki VAT",
         "answer yes\n" + closeWindow("Stawki VAT") + script::companyWindow + "press \"Stawki VAT\"\n" +
             closeWindow("Stawki VAT"),
         "OKNO: Stawki VAT", 2,
         "press \"Dane firmy\"\nwindow \"Edycja danych firmy\"\n" + script::companyWindow},
        {"Skala podatkowa", closeWindow("Edycja skali podatkowej"), "OKNO: Edycja skali podatkowej", 1},
        {"Zakończenie okresu", closeWindow("Zakończ okres księgowy"), "OKNO: Zakończ okres księgowy", 1},
        {"Nowy rok księgowy", closeWindow("Kreator tworzenia nowego roku"),
         "OKNO: Kreator tworzenia nowego roku", 1},
        {"Usunięcie roku księgowego", closeWindow("Kreator usuwania roku"), "OKNO: Kreator usuwania roku", 1},
        {"Skróty klawiszowe", closeWindow("Skróty klawiszowe"), "OKNO: Skróty klawiszowe", 1},
        {"Edycja paska narzędzi", closeWindow("Edycja paska narzędzi"), "OKNO: Edycja paska narzędzi", 1},
        {"Indeksowanie bazy danych", "", "OKNO: Indeksowanie bazy danych", 2},
        // Its progress window closes with the run, and the end is told.
        {"Indeksowanie bazy danych", "", "POWIADOMIENIE: Zakończono indeksowanie bazy danych.", 1},
        {"Naprawa bazy danych", "", "POWIADOMIENIE: Baza danych nie zawiera żadnych błędów.", 1},
        {"Przywracanie stanów magazynowych", "answer no\n", "PYTANIE: Zamierzasz przywrócić stany magazynowe",
         1},
        {"Kopia bezpieczeństwa", closeWindow("Kopia bezpieczeństwa"), "OKNO: Kopia bezpieczeństwa", 2},
        {"Odtworzenie kopii bezpieczeństwa", closeWindow("Przywracanie kopii bezpieczeństwa"),
         "OKNO: Przywracanie kopii bezpieczeństwa", 1},
        {"Historia zmian", "", "OKNO: Historia zmian", 1},
        {"Nowości w programie", "", "OKNO: O nowościach", 2},
    };
    ProgramFolder prog("functions");
    RunResult created = prog.run({}, script::newCompany());
    ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
    for (const Case &c : cases) {
        // The start-up windows are up before the function is pressed. The
        // catalogue binds no key to a function (only the user's shortcuts
        // do), so each is pressed in the side panel.
        RunResult r = prog.run({}, "answer no\nwindow \"O nowościach\"\n" + script::companyWindow + c.before +
                                       "press " + quoted(c.function) + "\n" + c.steps +
                                       script::companyWindow + "close\nanswer no\n");
        EXPECT_EQ(r.exitCode, 0) << c.function << "\n" << r.transcriptText();
        EXPECT_EQ(count(r, c.shown), c.times) << c.function << "\n" << r.transcriptText();
    }
}

// Macro texts add and remove toolbar functions by name through the editor's
// class; the toolbar follows at once, without a restart.
TEST(FunctionsE2E, TheToolbarFollowsFunctionsAddedAndRemovedByName)
{
    ProgramFolder prog("toolbar-by-name");
    RunResult created = prog.run({}, script::newCompany());
    ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
    std::string blad;
    const auto skrot = [](int key, const char *macro) {
        return Wiersz{{"KLAWISZ", Value("F" + std::to_string(key))},
                      {"KOD", Value(functionKeyCode(key))},
                      {"FUNKCJA", Value("Stawki VAT")},
                      {"MAKRO", Value(macro)}};
    };
    ASSERT_TRUE(dopiszWiersze(prog.dataRoot(), "SKROTY", 2026,
                              {skrot(11, "OknoEdycjiPaskaNarzedzi():dodajElement(\"Stawki VAT\")"),
                               skrot(12, "OknoEdycjiPaskaNarzedzi():usunElement(\"Stawki VAT\")")},
                              blad))
        << blad;
    const std::string button = "ELEMENT:   WDGTOOLBARPUSHBUTTON - \"Stawki VAT\"";
    RunResult r = prog.run(
        {}, "answer no\nwindow \"O nowościach\"\n" + script::companyWindow + "show\npress F11\n" +
                script::companyWindow + "show\npress hint \"Stawki VAT\"\n" + closeWindow("Stawki VAT") +
                script::companyWindow + "press F12\n" + script::companyWindow + "show\nclose\nanswer no\n");
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(r.shows("OKNO: Stawki VAT")) << r.transcriptText();
    // Three views of the main window: before, after adding, after removing.
    std::vector<bool> shown;
    bool inView = false, has = false;
    for (const std::string &line : r.transcript) {
        if (line.starts_with("WIDOK: ")) {
            if (inView)
                shown.push_back(has);
            inView = true;
            has = false;
        } else if (inView && line.starts_with(button)) {
            has = true;
        }
    }
    if (inView)
        shown.push_back(has);
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false})) << r.transcriptText();
}

// The catalogue's conditions follow the company's taxation form: only a
// company taxed at the flat rate is offered the flat-rate layout, and it opens.
TEST(FunctionsE2E, TheFlatRateLayoutIsOfferedToAFlatRateCompanyOnly)
{
    struct Case {
        const char *name;
        std::string form; // steps of the company form at the first start
        bool offered;
    } cases[] = {
        {"book", "", false},
        {"flat-rate", "tick \"Ewidencja przychodów (ryczałt)\"\n", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder prog(std::string("flat-rate-function-") + c.name);
        RunResult created = prog.run({}, script::newCompany(c.form));
        ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
        const std::string open = c.offered ? "press \"Stawki ryczałtu\"\nwindow \"Edycja stawek ryczałtu\"\n"
                                             "press \"OK\"\n" +
                                                 script::companyWindow
                                           : "";
        RunResult r = prog.run({}, "answer no\nwindow \"O nowościach\"\n" + script::companyWindow + "show\n" +
                                       open + "close\nanswer no\n");
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        EXPECT_EQ(count(r, "ELEMENT:   PRZYCISKZIKONA - \"Stawki ryczałtu\"") > 0, c.offered)
            << r.transcriptText();
        EXPECT_EQ(r.shows("OKNO: Edycja stawek ryczałtu"), c.offered) << r.transcriptText();
    }
}

// A function added in the toolbar editor is a toolbar button, and a key
// bound in the shortcut editor opens it, as soon as the editor is accepted.
TEST(FunctionsE2E, TheToolbarAndShortcutEditorsPutAFunctionWithinReachAtOnce)
{
    struct Case {
        const char *name;
        std::string setUp; // from the main window, back to it
        std::string open;  // the function, from the main window
    } cases[] = {
        {"toolbar",
         "press \"Edycja paska narzędzi\"\nwindow \"Edycja paska narzędzi\"\n"
         "press \"Dodaj\"\nwindow \"Dodaj nową funkcję\"\npick list 15\npress \"OK\"\n"
         "window \"Edycja paska narzędzi\"\npress \"OK\"\n",
         "press hint \"Stawki VAT\"\n"},
        {"shortcut",
         "press \"Skróty klawiszowe\"\nwindow \"Skróty klawiszowe\"\npress \"Nowy\"\n"
         "window \"Nowy skrót klawiszowy\"\nset \"Klawisz\" \"F9\"\n"
         "set \"Funkcja\" \"Stawki VAT\"\npress \"OK\"\n" +
             closeWindow("Skróty klawiszowe"),
         "press F9\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder prog(std::string("within-reach-") + c.name);
        RunResult created = prog.run({}, script::newCompany());
        ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
        RunResult r = prog.run({}, "answer no\nwindow \"O nowościach\"\n" + script::companyWindow + c.setUp +
                                       script::companyWindow + c.open + closeWindow("Stawki VAT") +
                                       script::companyWindow + "close\nanswer no\n");
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        EXPECT_TRUE(r.shows("OKNO: Stawki VAT")) << r.transcriptText();
    }
}

} // namespace
} // namespace zv::e2e
