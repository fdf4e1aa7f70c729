// The scripted user: script format, transcript, and the errors that end a
// run instead of letting it hang.
#include "platform/runtime/Session.h"
#include "platform/services/Ustawienia.h"
#include "platform/ui/GrupaZakladek.h"
#include "platform/ui/Gui.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/WdgCustomMenu.h"
#include "platform/ui/WdgTreeViewScalable.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

using namespace zv;

namespace {

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override { Gui::reset(); }
    void TearDown() override { Gui::reset(); }

    HeadlessFrontEnd &install(std::string_view script)
    {
        auto fe = HeadlessFrontEnd::fromScriptText(script);
        EXPECT_TRUE(fe) << fe.status().message();
        HeadlessFrontEnd *raw = fe->get();
        gui().setFrontEnd(std::move(*fe));
        return *raw;
    }
};

// A small form: a name field with its label, a check box, two tabs (and a
// third taken out of the group), and a save button (F2) that asks before it
// closes the window.
struct Form {
    std::shared_ptr<Window> window;
    PoleTekstowe *name = nullptr;
    PoleTekstowe *city = nullptr;
    PoleZaznaczenia *vat = nullptr;
    bool saved = false;

    Form()
    {
        window = gui().open<Window>(Size{400, 300}, "Dane firmy");
        Widget *area = window->drawingArea();
        auto *tabs = make<GrupaZakladek>(area, Point{5, 45}, Point{5, 5});
        Widget *first = tabs->dodaj("Ogólne");
        Widget *second = tabs->dodaj("Adres");
        tabs->dodaj("Najem");
        tabs->ukryj(3);
        make<Napis>(first, Point{10, 200}, "Nazwa");
        name = make<PoleTekstowe>(first, Point{100, 200}, Size{200, 20}, 30);
        vat = make<PoleZaznaczenia>(first, Point{10, 170}, "Firma w VAT");
        make<Napis>(second, Point{10, 200}, "Miejscowość");
        city = make<PoleTekstowe>(second, Point{100, 200}, Size{200, 20}, 30);
        auto *save = make<PrzyciskZIkona>(area, Point{10, 10}, Size{100, 25}, "Zapisz", 2);
        save->skrotKlawiszowy(keys::kF2);
        save->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) {
            if (PYTANIE("Czy zapisać dane firmy?\r\nZmiany są ostateczne.")) {
                saved = true;
                POWIADOMIENIE("Zapisano.");
                window->destroy();
            }
        };
        window->show();
    }
};

TEST(Script, FormatErrorsNameTheLine)
{
    struct Case {
        const char *script;
        const char *error;
    };
    const Case cases[] = {
        {"set 1 \"x\"", "script line 1: 'set' acts in a window: name it first with window \"Title\""},
        {"window \"A\"\n\nfrobnicate", "script line 3: unknown command 'frobnicate'"},
        {"window \"A\nclose", "script line 1: a quoted text is not closed"},
        {"window \"A\"\nset Nazwa \"x\"",
         "script line 2: expected a field number or a quoted label, found 'Nazwa'"},
        {"window \"A\"\npick list \"x\"", "script line 2: a list row is picked by its number"},
        {"window \"A\"\npick tree 2", "script line 2: a tree item is picked by its captions, \"Group/Item\""},
        {"answer maybe", "script line 1: unknown answer 'maybe'"},
        {"answer yes forever", "script line 1: expected dont-ask-again after the answer"},
        {"window \"A\"\nclose now", "script line 2: expected: close"},
        {"window \"A\"\nfocus 1", "script line 2: expected: focus"},
        {"window \"A\"\nset 1 \"a\\qb\"", "script line 2: unknown escape \\q"},
        {"menu \"Program/Opcje\"",
         "script line 1: 'menu' acts in a window: name it first with window \"Title\""},
        {"window \"A\"\nmenu Program", "script line 2: expected: menu \"Menu/Item\""},
        {"file", "script line 1: expected: file \"path\" or file closed"},
        {"file kopia.zip", "script line 1: expected: file \"path\" or file closed"},
        {"file \"\"", "script line 1: expected: file \"path\" or file closed"},
    };
    for (const Case &c : cases) {
        auto steps = headless::parseScript(c.script);
        ASSERT_FALSE(steps) << c.script;
        EXPECT_EQ(steps.status().message(), c.error);
    }
    auto ok = headless::parseScript(
        "# comment\r\nwindow \"A\"  # trailing\r\nset \"Nazwa\" \"Kowalski \\\"i syn\\\"\"\n");
    ASSERT_TRUE(ok) << ok.status().message();
    ASSERT_EQ(ok->size(), 2u);
    EXPECT_EQ((*ok)[1].text, "Kowalski \"i syn\"");
    EXPECT_EQ((*ok)[1].fieldLabel, "Nazwa");
    EXPECT_EQ((*ok)[1].window, "A");
}

TEST_F(HeadlessTest, ChoosersTakeTheFileStepsAndPrintJobsAreRecorded)
{
    const std::string folder = std::filesystem::temp_directory_path().string();
    HeadlessFrontEnd &fe = install("file \"" + folder +
                                   "/kopie/../Kopia 1.zip\"\n"
                                   "file closed\n"
                                   "file \"wydruki\"\n");
    PathRequest save;
    save.kind = PathRequest::Kind::SaveFile;
    save.title = "Zapisz kopię";
    PathRequest folderRequest;
    folderRequest.kind = PathRequest::Kind::Folder;
    folderRequest.title = "Wybierz katalog";
    EXPECT_EQ(gui().frontEnd().choosePath(save), folder + "/Kopia 1.zip");
    EXPECT_EQ(gui().frontEnd().choosePath(save), std::nullopt);
    // A chooser answers with a full path, whatever the script wrote.
    EXPECT_EQ(gui().frontEnd().choosePath(folderRequest),
              (std::filesystem::current_path() / "wydruki").string());

    PrintRequest job;
    job.title = "Dokumenty okresu";
    job.files = {{folder + "/a.pdf", false}, {folder + "/b.pdf", true}};
    Result<PrintOutcome> printed = gui().frontEnd().print(job);
    ASSERT_TRUE(printed);
    EXPECT_EQ(*printed, PrintOutcome::Sent);
    EXPECT_EQ(fe.printed(), (std::vector<std::string>{folder + "/a.pdf", folder + "/b.pdf"}));
    EXPECT_TRUE(fe.finish());
    EXPECT_EQ(fe.transcript(),
              (std::vector<std::string>{
                  "PLIK: Zapisz kopię => " + folder + "/Kopia 1.zip",
                  "PLIK: Zapisz kopię => zamknięte",
                  "KATALOG: Wybierz katalog => " + (std::filesystem::current_path() / "wydruki").string(),
                  "DRUK: Dokumenty okresu: a.pdf, b.pdf",
              }));
}

TEST_F(HeadlessTest, AChooserWithoutAFileStepEndsTheRun)
{
    HeadlessFrontEnd &fe = install("answer yes\n");
    PathRequest open;
    open.title = "Wybierz kopię";
    EXPECT_THROW(gui().frontEnd().choosePath(open), ScriptError);
    EXPECT_EQ(fe.transcript(),
              (std::vector<std::string>{
                  "PLIK: Wybierz kopię",
                  "SCRIPT ERROR: a chooser has no scripted file step: \"Wybierz kopię\" (the "
                  "next step, line 1, is 'answer yes')",
              }));
    // And a question does not take a file step.
    HeadlessFrontEnd &second = install("file \"/tmp/a.zip\"\n");
    EXPECT_THROW(PYTANIE("Czy?"), ScriptError);
    EXPECT_FALSE(second.finish());
}

TEST_F(HeadlessTest, ScriptActsInTheWindowAndTheTranscriptRecordsIt)
{
    HeadlessFrontEnd &fe = install(R"(window "Dane firmy"
set "Nazwa" "Kowalski sp. j."
tick "Firma w VAT"
tab "Adres"
set "Miejscowość" "Kraków"
press F2
answer nie
press "Zapisz"
answer tak
)");
    Form form;
    EVENTLOOP(*form.window);
    EXPECT_TRUE(form.saved);
    EXPECT_EQ(form.name->pobierzDana(), "Kowalski sp. j.");
    EXPECT_EQ(form.city->pobierzDana(), "Kraków");
    EXPECT_TRUE(form.vat->pobierzDana());
    EXPECT_TRUE(fe.finish());
    EXPECT_EQ(fe.transcript(), (std::vector<std::string>{
                                   "OKNO: Dane firmy",
                                   "PYTANIE: Czy zapisać dane firmy?\\r\\nZmiany są ostateczne. => nie",
                                   "PYTANIE: Czy zapisać dane firmy?\\r\\nZmiany są ostateczne. => tak",
                                   "POWIADOMIENIE: Zapisano.",
                               }));
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the tabs as on the desktop, round the
// end and past a tab taken out of the group.
TEST_F(HeadlessTest, CtrlTabTurnsTheTabs)
{
    HeadlessFrontEnd &fe = install("window \"Dane firmy\"\npress Ctrl+Tab\nset \"Miejscowość\" \"Kraków\"\n"
                                   "press Ctrl+Tab\nset \"Nazwa\" \"Nowak\"\npress Ctrl+Shift+Tab\n"
                                   "set \"Miejscowość\" \"Gdańsk\"\nclose\n");
    Form form;
    EVENTLOOP(*form.window);
    EXPECT_TRUE(fe.finish()) << fe.failure();
    EXPECT_EQ(form.city->pobierzDana(), "Gdańsk");
    EXPECT_EQ(form.name->pobierzDana(), "Nowak");
}

// `show` lists the tabs the user finds in a tab group, without one taken
// out of it.
TEST_F(HeadlessTest, ShowListsTheTabsTheUserFinds)
{
    HeadlessFrontEnd &fe = install("window \"Dane firmy\"\nshow\nclose\n");
    Form form;
    EVENTLOOP(*form.window);
    EXPECT_TRUE(fe.finish());
    const std::vector<std::string> &lines = fe.transcript();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ZAKŁADKI:   \"Ogólne\" | \"Adres\""), lines.end())
        << ::testing::PrintToString(lines);
}

TEST_F(HeadlessTest, RunsEndWithAClearErrorInsteadOfHanging)
{
    struct Case {
        const char *script;
        const char *error;
    };
    const Case cases[] = {
        {"window \"Dane firmy\"\npress \"Zapisz\"\n", "a question has no scripted answer: PYTANIE \"Czy "
                                                      "zapisać dane firmy?\\r\\nZmiany są ostateczne.\" (the "
                                                      "script has ended)"},
        {"window \"Dane firmy\"\npress \"Zapisz\"\nclose\n",
         "a question has no scripted answer: PYTANIE \"Czy zapisać dane firmy?\\r\\nZmiany są ostateczne.\" "
         "(the "
         "next step, line 3, is 'close')"},
        {"window \"Inne okno\"\nclose\n",
         "script line 1: window \"Inne okno\" never appeared (open windows: \"Dane firmy\")"},
        {"answer tak\n",
         "script line 1: 'answer tak' waits for a question, but the program waits for the user (open "
         "windows: \"Dane firmy\")"},
        {"", "the script has ended, but the program waits for the user (open windows: \"Dane firmy\")"},
        {"window \"Dane firmy\"\nset \"Miejscowość\" \"Kraków\"\n",
         "script line 2: the field 'set \"Miejscowość\" \"Kraków\"' is disabled or hidden in window \"Dane "
         "firmy\""},
        {"window \"Dane firmy\"\nset \"Ulica\" \"Polna\"\n",
         "script line 2: no field \"Ulica\" in window \"Dane firmy\""},
        {"window \"Dane firmy\"\npress \"Anuluj\"\n",
         "script line 2: no button \"Anuluj\" in window \"Dane firmy\""},
        {"window \"Dane firmy\"\ntick \"Nazwa\"\n",
         "script line 2: the field is no check box in window \"Dane firmy\""},
        {"window \"Dane firmy\"\ntab \"Najem\"\n",
         "script line 2: the tab \"Najem\" is not shown in window \"Dane firmy\""},
        {"window \"Dane firmy\"\ntab \"Umowy\"\n",
         "script line 2: no tab \"Umowy\" in window \"Dane firmy\""},
    };
    for (const Case &c : cases) {
        Gui::reset();
        HeadlessFrontEnd &fe = install(c.script);
        Form form;
        try {
            EVENTLOOP(*form.window);
            ADD_FAILURE() << "no error for: " << c.script;
        } catch (const ScriptError &e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
        EXPECT_EQ(fe.failure(), c.error);
        // The transcript's line is the message itself, escaped once.
        EXPECT_EQ(fe.transcript().back(), std::string("SCRIPT ERROR: ") + c.error);
    }
}

TEST_F(HeadlessTest, WaitsForAWindowThatAnotherThreadsEventOpens)
{
    HeadlessFrontEnd &fe = install("window \"Start\"\nclose\nwindow \"Nowości\"\nclose\n");
    auto start = gui().open<Window>(Size{100, 100}, "Start");
    auto *host = make<PrzyciskZIkona>(start->drawingArea(), Point{}, Size{}, "");
    struct Opener : Widget {
        using Widget::Widget;
        bool handleEvent(int code, const EventParam &mp1, const EventParam &mp2) override
        {
            if (code != ev::kUserStartupWindows)
                return Widget::handleEvent(code, mp1, mp2);
            gui().open<Window>(Size{50, 50}, "Nowości")->show();
            return true;
        }
    };
    auto *opener = make<Opener>(start->drawingArea());
    (void)host;
    start->close = [] {}; // the start window stays until the news window was seen
    start->show();
    auto token = std::make_shared<EventQueue::PosterToken>(gui().queue());
    std::thread poster([token, id = opener->id()] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gui().post(ev::kUserStartupWindows, {}, {}, id);
        token->release();
    });
    token.reset();
    try {
        while (!fe.allStepsUsed() || !gui().queue().isEmpty()) {
            Event e;
            gui().fetch(e, true);
            gui().dispatch(e);
        }
    } catch (const ScriptError &e) {
        ADD_FAILURE() << e.what();
    }
    poster.join();
    EXPECT_EQ(gui().findWindow("Nowości"), nullptr);
    EXPECT_TRUE(fe.finish()) << fe.finish().message();
    EXPECT_EQ(fe.transcript(), (std::vector<std::string>{"OKNO: Start", "OKNO: Nowości"}));
}

TEST_F(HeadlessTest, FromScriptFileWritesTheTranscriptFile)
{
    auto dir = std::filesystem::temp_directory_path() / ("zv-headless-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream(dir / "s.txt") << "window \"Dane firmy\"\nclose\n";
    }
    auto fe = HeadlessFrontEnd::fromScriptFile((dir / "s.txt").string(), (dir / "t.txt").string());
    ASSERT_TRUE(fe) << fe.status().message();
    gui().setFrontEnd(std::move(*fe));
    Form form;
    EVENTLOOP(*form.window);
    std::ifstream in(dir / "t.txt");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "OKNO: Dane firmy");
    EXPECT_FALSE(HeadlessFrontEnd::fromScriptFile((dir / "missing.txt").string()));
    std::filesystem::remove_all(dir);
}

TEST_F(HeadlessTest, QuestionsAnsweredByCaptionNumberAndSwitchedOff)
{
    HeadlessFrontEnd &fe = install("answer \"Wyślij\"\nanswer 1\nanswer no dont-ask-again\nanswer closed\n");
    EXPECT_EQ(PYTANIECUSTOMOWE("Co zrobić?", "Zamknięcie", {"Drukuj", "Wyślij"}), 2);
    EXPECT_EQ(PYTANIECUSTOMOWE("Co zrobić?", "Zamknięcie", {"Drukuj", "Wyślij"}), 1);
    EXPECT_FALSE(PYTANIEZMOZLIWOSCIAUKRYCIA("Pokazać?"));
    EXPECT_FALSE(PYTANIEZMOZLIWOSCIAUKRYCIA("Pokazać?"));
    EXPECT_FALSE(PYTANIE("Na pewno?"));
    POWIADOMIENIENACZAS("Chwileczkę");
    EXPECT_TRUE(fe.finish());
    EXPECT_EQ(fe.transcript(), (std::vector<std::string>{
                                   "PYTANIECUSTOMOWE: Co zrobić? => Wyślij",
                                   "PRZYCISKI: 1 \"Drukuj\" | 2 \"Wyślij\"",
                                   "PYTANIECUSTOMOWE: Co zrobić? => Drukuj",
                                   "PRZYCISKI: 1 \"Drukuj\" | 2 \"Wyślij\"",
                                   "PYTANIEZMOZLIWOSCIAUKRYCIA: Pokazać? => nie (nie pytaj więcej)",
                                   "PYTANIE: Na pewno? => zamknięte",
                                   "POWIADOMIENIENACZAS: Chwileczkę",
                               }));
}

// "answer default" presses what Enter presses: no for a question whose yes
// loses data, yes for the others, a custom question's first button.
TEST_F(HeadlessTest, AQuestionAnsweredWithItsDefaultTakesWhatEnterTakes)
{
    struct Case {
        std::function<int()> ask;
        int button;
        std::string line;
    };
    const Case cases[] = {
        {[] { return PYTANIE("Zapisać?") ? 1 : 2; }, 1, "PYTANIE: Zapisać? => tak"},
        {[] { return PYTANIEDOMYSLNIENIE("Usunąć?") ? 1 : 2; }, 2,
         "PYTANIE: Usunąć? (domyślnie: nie) => nie"},
        {[] {
             return PYTANIECUSTOMOWE("Co zrobić?", "Zamknięcie", {"Drukuj", "Wyślij"});
         },
         1, "PYTANIECUSTOMOWE: Co zrobić? => Drukuj"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        HeadlessFrontEnd &fe = install("answer default\n");
        EXPECT_EQ(c.ask(), c.button);
        EXPECT_TRUE(fe.finish());
        ASSERT_FALSE(fe.transcript().empty());
        EXPECT_EQ(fe.transcript().front(), c.line);
    }
}

TEST_F(HeadlessTest, UnusedStepsAreReported)
{
    HeadlessFrontEnd &fe = install("answer yes\n");
    EXPECT_EQ(fe.finish().message(), "script line 1: 'answer yes' was never used");
    // The transcript says so too, once.
    EXPECT_EQ(fe.finish().message(), "script line 1: 'answer yes' was never used");
    EXPECT_EQ(fe.transcript(),
              std::vector<std::string>{"SCRIPT ERROR: script line 1: 'answer yes' was never used"});
}

// A window with a menu bar: "~Program" with a key shown after a tab, a
// separator, a disabled item and a sub-menu; and a button whose pop-up menu
// has one item.
struct MenuWindow {
    std::shared_ptr<Window> window;
    std::vector<std::string> chosen;

    MenuWindow()
    {
        window = gui().open<Window>(Size{400, 300}, "Główne");
        auto *bar = make<WdgMenuBar>(window.get());
        WdgCustomMenu *program = bar->addMenu("~Program");
        program->addItem("~Opcje\tCTRL+SHIFT+O", [this] { chosen.push_back("Opcje"); });
        program->addSeparator();
        program->addItem("~Wyłączone", [this] { chosen.push_back("Wyłączone"); });
        program->setItemEnabled(3, false);
        WdgCustomMenu *more = program->addSubmenu("~Więcej");
        more->addItem("~Notatki", [this] { chosen.push_back("Notatki"); });
        program->addItem("~Zakończ", [this] { window->destroy(); });
        auto *button = make<PrzyciskZIkona>(window->drawingArea(), Point{10, 10}, Size{100, 25}, "Edycja", 2);
        button->activate = [this, button](const EventParam &, const EventParam &, PrzyciskZIkona &) {
            auto *popup = make<WdgCustomMenu>(button);
            popup->addItem("~Edytuj", [this] { chosen.push_back("Edytuj"); });
            popup->popUp(button, {0, 0});
        };
        window->show();
    }
};

TEST_F(HeadlessTest, MenuItemsAreChosenByTheirCaptionPath)
{
    HeadlessFrontEnd &fe = install(R"(window "Główne"
menu "Program/Opcje"
menu "Program/Więcej/Notatki"
press "Edycja"
menu "Edytuj"
menu "Program/Zakończ"
)");
    MenuWindow w;
    EVENTLOOP(*w.window);
    EXPECT_TRUE(fe.finish()) << fe.finish().message();
    EXPECT_EQ(w.chosen, (std::vector<std::string>{"Opcje", "Notatki", "Edytuj"}));
    EXPECT_TRUE(w.window->isDestroyed());

    struct Case {
        const char *step;
        const char *error;
    };
    const Case cases[] = {
        {"menu \"Program/Brak\"", "no menu item \"Program/Brak\" in window \"Główne\""},
        {"menu \"Program/Wyłączone\"",
         "the menu item \"Program/Wyłączone\" is disabled in window \"Główne\""},
        {"menu \"Program/Więcej\"",
         "\"Program/Więcej\" opens a sub-menu, not an action in window \"Główne\""},
        {"menu \"Edytuj\"", "no menu item \"Edytuj\" in window \"Główne\""},
    };
    for (const Case &c : cases) {
        Gui::reset();
        HeadlessFrontEnd &failing = install(std::string("window \"Główne\"\n") + c.step + "\n");
        MenuWindow again;
        EXPECT_THROW(EVENTLOOP(*again.window), ScriptError) << c.step;
        EXPECT_EQ(failing.failure(), std::string("script line 2: ") + c.error);
    }
}

TEST_F(HeadlessTest, ShowWritesAMenusItemsAsTheDesktopShowsThem)
{
    HeadlessFrontEnd &fe = install("window \"Główne\"\nshow\nmenu \"Program/Zakończ\"\n");
    MenuWindow w;
    EVENTLOOP(*w.window);
    EXPECT_TRUE(fe.finish()) << fe.finish().message();
    std::vector<std::string> menus;
    for (const std::string &line : fe.transcript()) {
        if (line.starts_with("POZYCJA:") || line.find("WDGCUSTOMMENU") != std::string::npos)
            menus.push_back(line.substr(0, line.find(" = ")));
    }
    EXPECT_EQ(menus, (std::vector<std::string>{
                         "ELEMENT:   WDGCUSTOMMENU - \"Program\"",
                         "POZYCJA:     \"Opcje\" \"Ctrl+Shift+O\" enabled",
                         "POZYCJA:     ---",
                         "POZYCJA:     \"Wyłączone\" \"\" disabled",
                         "POZYCJA:     \"Więcej\" \"\" enabled submenu",
                         "POZYCJA:     \"Zakończ\" \"\" enabled",
                         "ELEMENT:     WDGCUSTOMMENU - \"Więcej\"",
                         "POZYCJA:       \"Notatki\" \"\" enabled",
                     }));
}

TEST_F(HeadlessTest, TreeItemsArePickedByTheirCaptionPath)
{
    struct TreeWindow {
        std::shared_ptr<Window> window;
        WdgTreeViewScalable *tree = nullptr;
        TreeWindow()
        {
            window = gui().open<Window>(Size{400, 300}, "Funkcje");
            tree = make<WdgTreeViewScalable>(window->drawingArea(), Point{10, 10}, Size{300, 250});
            WdgTreeViewScalable::TreeItem *books = tree->addItem(nullptr, "Księgowość");
            tree->addItem(books, "Zestawienie");
            tree->addItem(books, "Nowy dokument");
            WdgTreeViewScalable::TreeItem *staff = tree->addItem(nullptr, "Kadry");
            // The same caption in another group is another item.
            tree->addItem(staff, "Nowy dokument");
            window->show();
        }
    };
    auto pathOf = [](const WdgTreeViewScalable::TreeItem *item) {
        return item ? (item->parent ? item->parent->caption + "/" : "") + item->caption : std::string();
    };
    for (const char *path : {"Kadry/Nowy dokument", "Księgowość/Nowy dokument", "Kadry"}) {
        Gui::reset();
        HeadlessFrontEnd &fe =
            install(std::string("window \"Funkcje\"\npick tree \"") + path + "\"\nclose\n");
        TreeWindow w;
        EVENTLOOP(*w.window);
        EXPECT_TRUE(fe.finish()) << fe.finish().message();
        EXPECT_EQ(pathOf(w.tree->marked()), path);
    }

    for (const char *path : {"Księgowość/Brak", "Nowy dokument", "Kadry/Nowy dokument/Dalej"}) {
        Gui::reset();
        HeadlessFrontEnd &failing = install(std::string("window \"Funkcje\"\npick tree \"") + path + "\"\n");
        TreeWindow again;
        EXPECT_THROW(EVENTLOOP(*again.window), ScriptError) << path;
        EXPECT_EQ(failing.failure(),
                  std::string("script line 2: the tree has no item \"") + path + "\" in window \"Funkcje\"");
        EXPECT_EQ(again.tree->marked(), nullptr);
    }
}

TEST_F(HeadlessTest, SwitchedOffQuestionsStaySwitchedOffInTheNextRun)
{
    const std::filesystem::path core =
        std::filesystem::temp_directory_path() / ("zv-pytania-" + std::to_string(::getpid()));
    std::filesystem::create_directories(core);
    globals().declare("KatalogCore", Value(core.string() + "/"));

    HeadlessFrontEnd &first = install("answer no dont-ask-again\nanswer yes dont-ask-again\n");
    EXPECT_FALSE(PYTANIEZMOZLIWOSCIAUKRYCIA("Otworzyć opcje?\r\nTak = opcje"));
    EXPECT_TRUE(PYTANIEZMOZLIWOSCIAUKRYCIA("Zapisać kontakt?"));
    POWIADOMIENIEZMOZLIWOSCIAUKRYCIA("Uwaga!");
    EXPECT_TRUE(first.finish()) << first.finish().message();

    // The next run: the two switched-off questions answer without asking;
    // the notice that was not switched off shows again.
    Gui::reset();
    HeadlessFrontEnd &second = install("");
    EXPECT_FALSE(PYTANIEZMOZLIWOSCIAUKRYCIA("Otworzyć opcje?\r\nTak = opcje"));
    EXPECT_TRUE(PYTANIEZMOZLIWOSCIAUKRYCIA("Zapisać kontakt?"));
    POWIADOMIENIEZMOZLIWOSCIAUKRYCIA("Uwaga!");
    EXPECT_EQ(second.transcript(), (std::vector<std::string>{"POWIADOMIENIEZMOZLIWOSCIAUKRYCIA: Uwaga!"}));
    const std::string stored = USTAWIENIA::ini("Ustawienia").toBytes();
    EXPECT_NE(stored.find("[Pytania]"), std::string::npos);
    EXPECT_EQ(stored.find("Zapisać"), std::string::npos) << "keys are not the texts";

    globals().set("KatalogCore", Value());
    std::filesystem::remove_all(core);
}

} // namespace
