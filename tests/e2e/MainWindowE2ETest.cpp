// The main window as a user meets it: its side panel offers the catalogue's
// functions, and closing it asks an editor with unsaved changes first.
#include "ZvRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <vector>

namespace zv::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kDiscard = "PYTANIE: Wprowadzone zmiany nie zostały zapisane. Czy na pewno chcesz zamknąć "
                             "okno? (domyślnie: nie) => ";

TEST(MainWindowE2E, ThePanelOpensAFunctionAndClosingAsksTheEditorFirst)
{
    ProgramFolder prog("main-window");
    fs::create_directories(prog.dataRoot() / "2026");
    RunResult r = prog.run({}, "answer no\n" // data-recovery contact settings
                                   + script::mainWindowWithoutCompany +
                                   "press \"Dane firmy\"\n"
                                   "window \"Edycja danych firmy\"\n"
                                   "set \"Nazwa skrócona\" \"Zmieniona\"\n" +
                                   script::mainWindowWithoutCompany +
                                   "close\n"
                                   "answer no\n" // the editor stays, and so does the program
                                   + script::mainWindowWithoutCompany +
                                   "close\n"
                                   "answer yes\n"
                                   "answer no\n"); // the exit run's backup offer
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(r.shows("OKNO: Edycja danych firmy")) << r.transcriptText();
    EXPECT_TRUE(r.shows(kDiscard + "nie")) << r.transcriptText();
    EXPECT_TRUE(r.shows(kDiscard + "tak")) << r.transcriptText();
}

TEST(MainWindowE2E, AFunctionDeclinedWhileWindowsAreOpenShowsNothingMore)
{
    struct Case {
        const char *button;
        std::string steps; // the user's answer, if the function asks
        std::string told;  // the one line the function shows
    };
    const Case cases[] = {
        {"Stawki VAT", "answer no\n",
         "PYTANIE: Przed rozpoczęciem zmiany stawek VAT należy zamknąć wszystkie okna. Czy chcesz to zrobić "
         "teraz? => nie"},
        {"Kopia bezpieczeństwa", "",
         "NIEPOWODZENIE: Należy zamknąć wszystkie okna, aby wykonać kopię bezpieczeństwa."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        ProgramFolder prog("main-declined");
        fs::create_directories(prog.dataRoot() / "2026");
        RunResult r = prog.run({}, "answer no\n" + script::mainWindowWithoutCompany +
                                       "press \"Dane firmy\"\nwindow \"Edycja danych firmy\"\n" +
                                       script::mainWindowWithoutCompany + "press \"" + c.button + "\"\n" +
                                       c.steps + script::mainWindowWithoutCompany +
                                       "close\n"       // the editor, untouched, asks nothing
                                       "answer no\n"); // the exit run's backup offer
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        EXPECT_TRUE(r.shows(c.told)) << r.transcriptText();
        int failures = 0;
        for (const std::string &line : r.transcript)
            failures += line.rfind("NIEPOWODZENIE: ", 0) == 0 || line.rfind("BLAD", 0) == 0;
        EXPECT_EQ(failures, c.told.rfind("NIEPOWODZENIE: ", 0) == 0 ? 1 : 0) << r.transcriptText();
    }
}

TEST(MainWindowE2E, TheProgramMenuOpensItsWindows)
{
    struct Case {
        const char *item;
        const char *window;
    };
    const Case cases[] = {{"Program/Opcje", "Opcje programu"}, {"Program/Notatki", "Notatki"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        ProgramFolder prog("main-menu");
        fs::create_directories(prog.dataRoot() / "2026");
        RunResult r = prog.run({}, "answer no\n" + script::mainWindowWithoutCompany + "menu \"" + c.item +
                                       "\"\n" + "window \"" + c.window +
                                       "\"\n"
                                       "close\n" +
                                       script::mainWindowWithoutCompany +
                                       "close\n"
                                       "answer no\n"); // the exit run's backup offer
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        EXPECT_TRUE(r.shows(std::string("OKNO: ") + c.window)) << r.transcriptText();
    }
}

// The toolbar's buttons beside the period: each opens its window or says why
// not, and the label beside it shows what the user chose.
TEST(MainWindowE2E, TheToolbarsButtonsBesideThePeriodWork)
{
    const auto label = [](const std::string &text, const char *state) {
        return "ELEMENT:   WDGTOOLBARSTATIC - \"" + text + "\" = \"\" enabled " + state;
    };
    const std::string unposted =
        "press hint \"Naciśnij jeśli chcesz zmienić, które dokumenty są uwzględniane\"\n";
    struct Case {
        const char *what;
        std::string steps;
        std::vector<std::string> shown; // lines the transcript shows, in order
    };
    const Case cases[] = {
        {"the company's notes",
         "press hint \"Naciśnij jeśli chcesz edytować notatki firmy\"\nwindow \"Notatki\"\n"
         "set \"Treść:\" \"Zadzwonić do urzędu\"\npress \"Zapisz\"\n",
         {"OKNO: Notatki", label("Zadzwonić do ur...", "visible")}},
        {"the default warehouse",
         "press hint \"Naciśnij jeśli chcesz zmienić domyślny magazyn\"\nwindow \"Domyślny magazyn\"\n"
         "set \"Magazyn:\" \"MAG2\"\npress \"OK\"\n",
         // The label shows the warehouse only for a company that keeps stock.
         {"OKNO: Domyślny magazyn"}},
        {"the VAT register",
         "press hint \"Naciśnij jeśli chcesz zmienić ewidencję\"\n",
         {"POWIADOMIENIE: Ewidencje VAT nie są prowadzone."}},
        {"unposted documents on and off",
         unposted + script::mainWindowWithoutCompany + "show\n" + unposted,
         {"POWIADOMIENIEZMOZLIWOSCIAUKRYCIA: Uwaga!\\r\\n\\r\\nWłączasz uwzględnianie dokumentów "
          "niezaksięgowanych we wszystkich zestawieniach podatkowych oraz wyliczeniach podatku.",
          label("!", "visible"), label("!", "hidden")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder prog("main-toolbar");
        fs::create_directories(prog.dataRoot() / "2026");
        RunResult r = prog.run({}, "answer no\n" + script::mainWindowWithoutCompany + c.steps +
                                       script::mainWindowWithoutCompany +
                                       "show\n"
                                       "close\n"
                                       "answer no\n"); // the exit run's backup offer
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        auto from = r.transcript.begin();
        for (const std::string &line : c.shown) {
            from = std::find_if(from, r.transcript.end(),
                                [&](const std::string &l) { return l.starts_with(line); });
            EXPECT_NE(from, r.transcript.end()) << line << "\n" << r.transcriptText();
        }
        // Every item shown lies on the toolbar, within the window's width.
        for (const std::string &line : r.transcript) {
            const std::size_t at = line.find(" visible {");
            if (!line.starts_with("ELEMENT:   WDGTOOLBAR") || at == std::string::npos)
                continue;
            int x = 0, y = 0, width = 0, height = 0;
            ASSERT_EQ(std::sscanf(line.c_str() + at, " visible {%d, %d} {%d, %d}", &x, &y, &width, &height),
                      4)
                << line;
            EXPECT_LE(x + width, 1024) << line;
        }
    }
}

// Every item of the Help and Windows menus does what it says, and so do the
// keys they show; the program's Exit ends the program.
TEST(MainWindowE2E, TheMenusItemsDoWhatTheySay)
{
    const std::string notAvailable = "POWIADOMIENIE: Ta funkcja nie jest dostępna w tej wersji programu.";
    const std::string historyInTheMenu =
        "menu \"Pomoc/Historia zmian\"\nwindow \"Historia zmian\"\n" + script::mainWindowWithoutCompany;
    struct Case {
        const char *what;
        std::string steps;
        std::string shown; // a line (its beginning) shown after the steps began
        bool ends = false; // the steps end the program
    };
    const Case cases[] = {
        {"manual", "menu \"Pomoc/Instrukcja programu\"\n", "DOKUMENT: "},
        {"remote help", "menu \"Pomoc/Pomoc zdalna\"\n", notAvailable},
        {"contact", "menu \"Pomoc/Kontakt z autorami\"\n", "OKNO: Kontakt z autorami"},
        {"what's new", "menu \"Pomoc/O nowościach...\"\n", "OKNO: O nowościach"},
        {"change history", "menu \"Pomoc/Historia zmian\"\n", "OKNO: Historia zmian"},
        {"web site", "menu \"Pomoc/Zelvora \\\"Vintrel\\\" w Internecie\"\n", "DOKUMENT: "},
        {"online update", "menu \"Pomoc/Internetowa aktualizacja aplikacji\"\n", "DOKUMENT: "},
        {"licences", "menu \"Pomoc/Licencje open source\"\nwindow \"Licencje open source\"\nclose\n",
         "OKNO: Licencje open source"},
        {"privacy policy", "menu \"Pomoc/Polityka prywatności\"\n", notAvailable},
        {"about", "menu \"Pomoc/O programie\"\n", "POWIADOMIENIE: Zelvora \"Vintrel\"\\r\\nWersja "},
        {"cascade", historyInTheMenu + "menu \"Okna/Kaskaduj\"\nwindow \"Historia zmian\"\nshow\n",
         "WIDOK: Historia zmian "},
        {"tile", historyInTheMenu + "menu \"Okna/Ułóż obok siebie\"\nwindow \"Historia zmian\"\nshow\n",
         "WIDOK: Historia zmian {0, 0} "},
        {"minimise all, open another, then one back from the menu",
         historyInTheMenu + "menu \"Okna/Minimalizuj wszystkie okna\"\n" + script::mainWindowWithoutCompany +
             "menu \"Pomoc/Kontakt z autorami\"\nwindow \"Kontakt z autorami\"\n" +
             script::mainWindowWithoutCompany +
             "menu \"Okna/1 Historia zmian\"\nwindow \"Historia zmian\"\nshow\n",
         "WIDOK: Historia zmian "},
        {"exit", "menu \"Program/Zakończ\"\nanswer no\n", "OKNO: Zamykanie bazy danych", true},
        // The keys the menus show work as they say.
        {"Ctrl+N", "press Ctrl+N\n", "OKNO: Notatki"},
        {"Ctrl+Shift+O", "press Ctrl+Shift+O\n", "OKNO: Opcje programu"},
        {"Ctrl+Q", "press Ctrl+Q\nanswer no\n", "OKNO: Zamykanie bazy danych", true},
        {"F1", "press F1\n", "DOKUMENT: "},
        {"Ctrl+Shift+P", "press Ctrl+Shift+P\n", notAvailable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder prog("main-menus");
        fs::create_directories(prog.dataRoot() / "2026");
        const std::string rest =
            c.ends ? ""
                   : script::mainWindowWithoutCompany + "close\nanswer no\n"; // the exit run's backup offer
        RunResult r =
            prog.run({}, "answer no\n" + script::mainWindowWithoutCompany + "show\n" + c.steps + rest);
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        const auto begun = std::find_if(r.transcript.begin(), r.transcript.end(),
                                        [](const std::string &l) { return l.starts_with("WIDOK: "); });
        EXPECT_TRUE(std::any_of(begun, r.transcript.end(), [&](const std::string &l) {
            return l.starts_with(c.shown);
        })) << r.transcriptText();
    }
}

// "O programie" names the version and the build (its commit); "Licencje open
// source" lists every third-party component the program folder ships with
// its licence text, the components the program links, runs and shows among
// them, and shows the first one's text.
TEST(MainWindowE2E, TheAboutBoxAndTheLicencesNameWhatTheProgramShips)
{
    ProgramFolder prog("about-licences");
    fs::create_directories(prog.dataRoot() / "2026");
    RunResult r = prog.run({}, "answer no\n" + script::mainWindowWithoutCompany +
                                   "menu \"Pomoc/O programie\"\n" + script::mainWindowWithoutCompany +
                                   "menu \"Pomoc/Licencje open source\"\nwindow \"Licencje open source\"\n"
                                   "show\nclose\n" +
                                   script::mainWindowWithoutCompany + "close\nanswer no\n");
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    const auto about = std::find_if(r.transcript.begin(), r.transcript.end(), [](const std::string &l) {
        return l.starts_with("POWIADOMIENIE: Zelvora \"Vintrel\"\\r\\nWersja ");
    });
    ASSERT_NE(about, r.transcript.end()) << r.transcriptText();
    EXPECT_TRUE(std::regex_search(*about, std::regex("Kompilacja [0-9a-f]{12} z [0-9]{4}-[0-9]{2}-[0-9]{2}")))
        << *about;

    const std::string index = readFile(prog.path() / "licencje" / "spis.txt");
    for (const char *component : {"Qt 6\t", "Cairo\t", "Pango\t", "qpdf\t", "libcurl\t", "libzip\t",
                                  "Czcionki DejaVu\t", "Ikony Adwaita\t"}) {
        SCOPED_TRACE(component);
        const std::size_t at = index.find(std::string("\n") + component);
        ASSERT_TRUE(index.starts_with(component) || at != std::string::npos) << index;
    }
    std::istringstream lines(index);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
        ASSERT_NE(b, std::string::npos) << line;
        const std::string text = readFile(prog.path() / "licencje" / line.substr(a + 1, b - a - 1));
        EXPECT_GT(text.size(), 500u) << line; // a licence text, not an empty file
    }
    EXPECT_TRUE(r.shows("OKNO: Licencje open source")) << r.transcriptText();
    EXPECT_TRUE(std::any_of(r.transcript.begin(), r.transcript.end(), [](const std::string &l) {
        return l.find("\"Qt 6 - okna programu\"") != std::string::npos;
    })) << r.transcriptText();
}

// Notes typed and not saved go only when the user lets them: Anuluj, Esc
// and the close box ask; untouched notes close at once; Zapisz keeps them.
TEST(MainWindowE2E, TheNotesAskBeforeTypedTextGoes)
{
    const std::string open = "menu \"Program/Notatki\"\nwindow \"Notatki\"\n";
    const std::string typed = open + "set \"Treść:\" \"Zadzwonić do urzędu\"\n";
    const std::string question = "PYTANIE: Wprowadzone zmiany nie zostały zapisane. Czy na pewno chcesz "
                                 "zamknąć okno? (domyślnie: nie) => ";
    struct Case {
        const char *what;
        std::string steps;
        std::vector<std::string> asked; // the questions' lines, in order
        const char *kept;               // the notes file afterwards
    };
    const Case cases[] = {
        {"untouched, Anuluj", open + "press \"Anuluj\"\n", {}, nullptr},
        {"typed, Anuluj, kept, then let go",
         typed + "press \"Anuluj\"\nanswer no\nwindow \"Notatki\"\npress \"Anuluj\"\nanswer yes\n",
         {question + "nie", question + "tak"},
         nullptr},
        {"typed, Esc", typed + "press Esc\nanswer yes\n", {question + "tak"}, nullptr},
        {"typed, close box", typed + "close\nanswer yes\n", {question + "tak"}, nullptr},
        {"typed, saved", typed + "press \"Zapisz\"\n", {}, "Zadzwonić do urzędu"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder prog("main-notes");
        fs::create_directories(prog.dataRoot() / "2026");
        RunResult r = prog.run({}, "answer no\n" + script::mainWindowWithoutCompany + c.steps +
                                       script::mainWindowWithoutCompany + "close\nanswer no\n");
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        std::vector<std::string> asked;
        for (const std::string &line : r.transcript) {
            if (line.starts_with(question))
                asked.push_back(line);
        }
        EXPECT_EQ(asked, c.asked) << r.transcriptText();
        const fs::path notes = prog.dataRoot() / "Notatki.txt";
        if (c.kept) {
            EXPECT_EQ(readFile(notes), c.kept);
        } else {
            EXPECT_FALSE(fs::exists(notes));
        }
    }
}

} // namespace
} // namespace zv::e2e
