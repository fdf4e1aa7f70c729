// Widgets: values from code never run callbacks, the user's input does (and
// is refused when it is no value of the field); menus, toolbar, tree, layout,
// the options editor, the main window's window count, the error handler and
// the printed list's PDF.
#include "platform/os/FileSystem.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/Session.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/GrupaOpcji.h"
#include "platform/ui/Gui.h"
#include "platform/ui/LayoutManager.h"
#include "platform/ui/ListPrint.h"
#include "platform/ui/OknoEdycjiOpcji.h"
#include "platform/ui/OknoModalne.h"
#include "platform/ui/OpcjeCustom.h"
#include "platform/ui/PoleDaty.h"
#include "platform/ui/PoleLiczby.h"
#include "platform/ui/PoleOpisu.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/PoleZwijane.h"
#include "platform/ui/PrzegladarkaEdytowalna.h"
#include "platform/ui/PrzyciskMiesiecy.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/WdgCustomMenu.h"
#include "platform/ui/WdgToolbar.h"
#include "platform/ui/WdgTreeViewScalable.h"

#include "support/PdfTools.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace zv;

namespace {

class Recorder : public FrontEnd {
public:
    std::vector<std::string> shown;
    Answer show(const Message &m) override
    {
        shown.push_back(std::string(messageKindName(m.kind)) + ": " + m.text);
        return {};
    }
    void waitForInput(EventQueue &) override { throw std::logic_error("no input"); }
};

class WidgetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        Gui::reset();
        auto fe = std::make_unique<Recorder>();
        recorder = fe.get();
        gui().setFrontEnd(std::move(fe));
        window = gui().open<Window>(Size{600, 400}, "Formularz");
        window->show();
    }
    void TearDown() override
    {
        Gui::reset();
        resetSession();
    }
    void user(Widget *w, EventParam value)
    {
        gui().post(ev::kUserValue, std::move(value), {}, w->id());
        STABLEEVENTS();
    }
    Widget *area() { return window->drawingArea(); }

    Recorder *recorder = nullptr;
    std::shared_ptr<Window> window;
};

TEST_F(WidgetsTest, CodeSetsValuesSilentlyTheUserRunsTheCallback)
{
    struct Case {
        const char *name;
        std::function<Field *(int &calls)> make; // wires the change callback to ++calls
        std::function<void(Field &)> setFromCode;
        EventParam typed;
        std::string expected; // cellText-like rendering of value() after the user's input
    };
    auto render = [](const Value &v) -> std::string {
        switch (v.kind()) {
        case ValueKind::Text: return v.asText();
        case ValueKind::Number: return v.asNumber().toString();
        case ValueKind::Date: return v.asDate().format();
        case ValueKind::Logical: return v.asLogical() ? "T" : "N";
        default: return "NIL";
        }
    };
    const Case cases[] = {
        {"text",
         [&](int &c) {
             auto *f = make<PoleTekstowe>(area(), Point{}, Size{}, 10);
             f->bZmiana = [&c] { ++c; };
             return f;
         },
         [](Field &f) { static_cast<PoleTekstowe &>(f).ustawDana("kod"); }, EventParam("Kowalski"),
         "Kowalski"},
        {"money",
         [&](int &c) {
             auto *f = make<PoleZlotowki>(area(), Point{});
             f->bZmiana = [&c] { ++c; };
             return f;
         },
         [](Field &f) { static_cast<PoleZlotowki &>(f).ustawDana(Decimal(5)); }, EventParam("1 234,5"),
         "1234.50"},
        {"date",
         [&](int &c) {
             auto *f = make<PoleDaty>(area(), Point{});
             f->dataZmieniona = [&c] { ++c; };
             return f;
         },
         [](Field &f) { static_cast<PoleDaty &>(f).ustawDana(Date::fromYmd(2024, 1, 1)); },
         EventParam("2025-03-05"), "05.03.2025"},
        {"check box",
         [&](int &c) {
             auto *f = make<PoleZaznaczenia>(area(), Point{}, "VAT");
             f->selected = [&c](bool, const EventParam &, PoleZaznaczenia &) { ++c; };
             return f;
         },
         [](Field &f) { static_cast<PoleZaznaczenia &>(f).ustawDana(false); }, EventParam(true), "T"},
        {"drop-down",
         [&](int &c) {
             auto *f = make<PoleZwijane>(area(), Point{}, Size{200, 200});
             f->addItem("osoba fizyczna", Value("F"));
             f->addItem("osoba nie fizyczna", Value("P"));
             f->itemSelected = [&c] { ++c; };
             return f;
         },
         [](Field &f) { static_cast<PoleZwijane &>(f).ustawDana(Value("F")); },
         EventParam("osoba nie fizyczna"), "osoba nie fizyczna"},
        {"month picker",
         [&](int &c) {
             auto *f = make<PrzyciskMiesiecy>(area(), Point{});
             f->bZmiana = [&c] { ++c; };
             return f;
         },
         [](Field &f) { static_cast<PrzyciskMiesiecy &>(f).ustawOdMiesiaca(true, 7); }, EventParam(1),
         "TNNNNNTTTTTT"},
        {"radio group",
         [&](int &c) {
             auto *f = make<GrupaOpcji>(area(), Point{}, Size{},
                                        std::vector<std::string>{"Miesięcznie", "Kwartalnie"});
             f->selected = [&c](int) { ++c; };
             return f;
         },
         [](Field &f) { static_cast<GrupaOpcji &>(f).ustawDana(1); }, EventParam("Kwartalnie"), "2"},
        {"month chooser",
         [&](int &c) {
             auto *f = make<PoleWyboruMiesiaca>(area(), Point{});
             f->itemSelected = [&c] { ++c; };
             return f;
         },
         [](Field &f) { static_cast<PoleWyboruMiesiaca &>(f).ustawDana(3); }, EventParam("Październik"),
         "10"},
    };
    for (const Case &c : cases) {
        int calls = 0;
        Field *field = c.make(calls);
        c.setFromCode(*field);
        EXPECT_EQ(calls, 0) << c.name;
        user(field, c.typed);
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(render(field->value()), c.expected) << c.name;
    }
}

TEST_F(WidgetsTest, ADocumentThatCannotBeOpenedIsReported)
{
    // No opener on the search path: the user learns where the file is.
    zv::testing::TempFolder empty;
    const char *path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    ::setenv("PATH", empty.path().c_str(), 1);
    gui().frontEnd().showDocument("/dane/Wydruki/PIT-5.pdf");
    ::setenv("PATH", saved.c_str(), 1);
    ASSERT_EQ(recorder->shown.size(), 1u);
    EXPECT_EQ(recorder->shown[0],
              "NIEPOWODZENIE: Nie można otworzyć /dane/Wydruki/PIT-5.pdf: w systemie nie ma "
              "programu, który otwiera pliki i adresy (xdg-open).");
}

// An opener that finds no viewer (as the desktop's does without a browser or
// a PDF viewer) is told too, with what it said by its exit code.
TEST_F(WidgetsTest, ADocumentNoViewerOpensIsReported)
{
    zv::testing::TempFolder folder;
    const std::filesystem::path bin = folder.path();
    const struct {
        int code;
        const char *reason;
    } cases[] = {{3, "w systemie nie ma programu, który otwiera takie pliki lub adresy."},
                 {2, "nie ma takiego pliku."},
                 {4, "program, który miał je otworzyć, zakończył się błędem."},
                 {0, nullptr}};
    const char *path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    for (const auto &c : cases) {
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit " << c.code << "\n";
        std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        recorder->shown.clear();
        ::setenv("PATH", (bin.string() + ":" + saved).c_str(), 1);
        gui().frontEnd().showDocument("https://www.example.pl");
        ::setenv("PATH", saved.c_str(), 1);
        if (!c.reason) {
            EXPECT_TRUE(recorder->shown.empty());
            continue;
        }
        ASSERT_EQ(recorder->shown.size(), 1u) << c.code;
        EXPECT_EQ(recorder->shown[0],
                  std::string("NIEPOWODZENIE: Nie można otworzyć https://www.example.pl: ") + c.reason);
    }
}

// An amount shows as Polish users write it and takes either separator as
// typed, with the thousands set apart by blanks or not.
TEST_F(WidgetsTest, AnAmountShowsWithACommaAndTakesEitherSeparator)
{
    auto *amount = make<PoleZlotowki>(area(), Point{}, Size{100, 20});
    const struct {
        const char *typed;
        const char *shown;
    } cases[] = {{"1982.1", "1 982,10"}, {"1982,1", "1 982,10"}, {"1 982,10", "1 982,10"},
                 {"0,5", "0,50"},        {"-12.5", "-12,50"},    {"1234567,89", "1 234 567,89"}};
    for (const auto &c : cases) {
        user(amount, EventParam(c.typed));
        EXPECT_EQ(amount->text(), c.shown) << c.typed;
    }
    EXPECT_EQ(amount->pobierzDana(), Decimal::fromUnits(123456789, 2)) << "the value itself keeps its form";
}

TEST_F(WidgetsTest, InputThatIsNoValueOfTheFieldIsRefused)
{
    auto *amount = make<PoleLiczby>(area(), Point{});
    amount->Ustaw(4, 2, false);
    amount->ustawDana(Decimal::fromUnits(1050, 2));
    for (const char *typed : {"12a", "1.234", "-5", "12345", "abc"}) {
        user(amount, EventParam(typed));
        EXPECT_EQ(amount->text(), "10,50") << typed;
    }
    // Text that is no date leaves the date as it was and stays in the field
    // as typed, until a date or an empty text (refused here) replaces it.
    auto *date = make<PoleDaty>(area(), Point{});
    for (const char *typed : {"31.02.2024", "2024-13-01", "jutro"}) {
        user(date, EventParam(typed));
        EXPECT_TRUE(date->pobierzDana().isEmpty()) << typed;
        EXPECT_EQ(date->untakenText(), typed);
        EXPECT_EQ(date->text(), typed);
    }
    user(date, EventParam(""));
    EXPECT_TRUE(date->pobierzDana().isEmpty());
    EXPECT_EQ(date->untakenText(), "");
    user(date, EventParam("31.02"));
    user(date, EventParam("29.02.2024"));
    EXPECT_EQ(date->pobierzDana(), Date::fromYmd(2024, 2, 29));
    EXPECT_EQ(date->untakenText(), "");
    EXPECT_EQ(date->text(), "29.02.2024");
    date->mozeBycPuste();
    date->ustawDana(Date::fromYmd(2024, 5, 1));
    user(date, EventParam("  "));
    EXPECT_TRUE(date->brakWartosci());

    auto *list = make<PoleZwijane>(area(), Point{}, Size{100, 200});
    list->addItem("A");
    list->addItem("B");
    list->ustawDana(Value(2));
    user(list, EventParam(3));
    user(list, EventParam("C"));
    EXPECT_EQ(list->pobierzDana().asNumber(), Decimal(2));

    auto *memo = make<PoleOpisu>(area(), Point{}, Size{}, /*editable=*/false);
    user(memo, EventParam("tekst"));
    EXPECT_EQ(memo->pobierzDana(), "");
}

TEST_F(WidgetsTest, DropDownCodesCompareExactly)
{
    auto *list = make<PoleZwijane>(area(), Point{}, Size{100, 200});
    list->addItem("Polska", Value("PL"));
    list->addItem("Portugalia", Value("P"));
    list->ustawDana(Value("P"));
    EXPECT_EQ(list->pobierzZawartosc(), "Portugalia");
    list->ustawDana(Value("X"));
    EXPECT_TRUE(list->pobierzDana().isNil());
    list->ustawZawartosc("Inny");
    EXPECT_EQ(list->pobierzZawartosc(), "Inny");
    EXPECT_EQ(list->rowY(), 180);
}

TEST_F(WidgetsTest, MonthPickerMasks)
{
    auto *months = make<PrzyciskMiesiecy>(area(), Point{});
    months->ustawOdMiesiaca(true, 7);
    EXPECT_EQ(months->PobierzDana(), "NNNNNNTTTTTT");
    months->ustawOdMiesiaca(false, 10);
    EXPECT_EQ(months->PobierzDana("C", "X", " "), "      XXX   ");
    months->ustawDana(true);
    EXPECT_EQ(months->PobierzDana(), "TTTTTTTTTTTT");
    months->ustawDana(std::string_view("T T"));
    EXPECT_EQ(months->PobierzDana(), "TNTNNNNNNNNN");
    // A literal mask is a mask, not "every month".
    months->ustawDana("NT");
    EXPECT_EQ(months->PobierzDana(), "NTNNNNNNNNNN");
}

TEST_F(WidgetsTest, LayoutAndScaling)
{
    EXPECT_EQ(LayoutManager::recommendedSize({690, 770}, {690, 570}), (Size{690, 770}));
    LayoutManager::setScreen({1024, 600});
    EXPECT_EQ(LayoutManager::recommendedSize({690, 770}, {690, 570}), (Size{690, 600}));
    EXPECT_EQ(LayoutManager::recommendedSize({690, 770}, {690, 700}), (Size{690, 700}));
    LayoutManager::setScreen({1920, 1040});
    auto *box = make<PoleZaznaczenia>(area(), Point{10, 100}, "Działalność zawieszona", Size{180, 20});
    EXPECT_EQ(LayoutManager::flowPos(*box), (Point{195, 100}));
    DpiScale::setFactor(1.5);
    EXPECT_EQ(DpiScale::Scale(100), 150);
    EXPECT_EQ(DpiScale::DeScale(150), 100);
    EXPECT_EQ(LayoutManager::recommendedSize({400, 300}, {200, 100}), (Size{600, 450}));
    DpiScale::setFactor(1.0);
}

TEST_F(WidgetsTest, MenusToolbarAndTree)
{
    std::vector<std::string> log;
    auto *menu = make<WdgCustomMenu>(area(), "Program");
    menu->addItem("Otwórz", [&] { log.push_back("open"); });
    menu->addSeparator();
    menu->addItem("Zakończ", [&] { log.push_back("quit"); });
    menu->setItemEnabled(3, false);
    EXPECT_EQ(menu->itemNumber("Zakończ"), 3);
    for (int n : {1, 2, 3, 9})
        gui().post(ev::kItemSelected, n, {}, menu->id());
    STABLEEVENTS();
    EXPECT_EQ(log, (std::vector<std::string>{"open"}));

    auto *bar = make<WdgToolbar>(area(), Point{0, 370}, Size{600, 32});
    auto *first = bar->createButton(12, 0, "Faktury");
    auto *hidden = bar->createButton(13, 0, "Ukryty");
    auto *second = bar->createButton(14, 1, "Kasa");
    hidden->cargo = Value(true);
    bar->rearrange();
    EXPECT_EQ(first->currentPos().x, 0);
    EXPECT_EQ(second->currentPos().x, 32 + 8);

    auto *tree = make<WdgTreeViewScalable>(area(), Point{}, Size{200, 300});
    auto *docs = tree->addItem(nullptr, "Dokumenty");
    tree->addItem(docs, "Faktury", Value(7));
    tree->addItem(nullptr, "Raporty");
    std::string chosen;
    tree->itemSelected = [&](WdgTreeViewScalable::TreeItem &item) { chosen = item.caption; };
    gui().post(ev::kItemMarked, 2, {}, tree->id());
    gui().post(ev::kItemSelected, {}, {}, tree->id());
    STABLEEVENTS();
    EXPECT_EQ(chosen, "Faktury");
    EXPECT_EQ(tree->marked()->cargo.asNumber(), Decimal(7));
}

TEST_F(WidgetsTest, EditableListWritesTheCellBeforeItsCallback)
{
    struct Grid : PrzegladarkaEdytowalna {
        using PrzegladarkaEdytowalna::PrzegladarkaEdytowalna;
        std::string seen;
        Field *edytuj(Point cell) override
        {
            auto *editor = make<KomorkaTekstowa>(this, cell, 20);
            editor->ustawZwrot(cell.x, cell.y);
            editor->bZmiana = [this, row = cell.x] { seen = (*aArray)[row - 1].asArray()[1].asText(); };
            return editor;
        }
        Value pustyWiersz() override { return Value(Array{Value(""), Value("")}); }
        bool pelnyWiersz(int row) override { return !(*aArray)[row - 1].asArray()[1].asText().empty(); }
    };
    auto *grid = make<Grid>(area(), Point{}, Size{300, 200});
    grid->lZmiennaIloscWierszy = true;
    grid->aArray->push_back(Value(Array{Value("1"), Value("")}));
    grid->addColumn([](const Value &row) { return row.asArray()[1]; }, 20, "Nazwa");
    grid->update();
    ASSERT_EQ(grid->rowCount(), 1);
    gui().post(ev::kItemSelected, {}, std::vector<std::int64_t>{1, 2}, grid->id());
    STABLEEVENTS();
    ASSERT_NE(grid->editor(), nullptr);
    // The editor stands over its cell: the second column, the first row's line.
    EXPECT_EQ(grid->editedCell(), (Point{1, 2}));
    EXPECT_EQ(grid->editor()->currentPos(), (Point{152, 160}));
    EXPECT_EQ(grid->editor()->currentSize(), (Size{20, 20}));
    user(grid->editor(), EventParam("Nowa"));
    EXPECT_EQ(grid->seen, "Nowa");
    EXPECT_EQ(grid->rowCount(), 2); // the filled last row grew a blank one
}

TEST_F(WidgetsTest, OptionsEditorOpensAtAPageAndStoresItsRows)
{
    struct Row : OpcjeCustom {
        Row(Widget *page, std::string *store, const bool *accept)
            : OpcjeCustom(page), m_store(store), m_accept(accept)
        {}
        int tworzPola(int y) override
        {
            setPos({10, y});
            m_field = make<PoleTekstowe>(this, Point{150, 0}, Size{200, 20}, 100);
            return y - 30;
        }
        void wczytaj() override { m_field->ustawDana(*m_store); }
        bool poprawnie() override { return *m_accept; }
        void zapisz() override { *m_store = m_field->pobierzDana() + "!"; }
        std::string *m_store;
        const bool *m_accept;
        PoleTekstowe *m_field = nullptr;
    };
    std::string look = "MDI", archive = "7";
    bool accept = false;
    const bool always = true;
    int saves = 0;
    OknoEdycjiOpcji::dodajWiersz("Wygląd",
                                 [&](Widget *page, int) { return make<Row>(page, &look, &always); });
    OknoEdycjiOpcji::dodajWiersz("Archiwum",
                                 [&](Widget *page, int) { return make<Row>(page, &archive, &accept); });
    OknoEdycjiOpcji::pages().saved = [&] { ++saves; };

    auto editor = OknoEdycjiOpcji::Stworz("Archiwum");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->activePage(), "Archiwum");
    EXPECT_EQ(OknoEdycjiOpcji::Stworz("Wygląd"), editor); // one editor, brought to the page
    EXPECT_EQ(editor->activePage(), "Wygląd");
    ASSERT_EQ(editor->rows().size(), 2u);
    EXPECT_EQ(editor->rows()[1]->currentPos().y, editor->rows()[0]->currentPos().y);

    EXPECT_FALSE(editor->zatwierdz()); // a row refuses: nothing stored
    EXPECT_EQ(look, "MDI");
    accept = true;
    editor->rows()[1]->wczytaj();
    EXPECT_TRUE(editor->zatwierdz());
    EXPECT_EQ(look, "MDI!");
    EXPECT_EQ(archive, "7!");
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(editor->status(), 0);
}

TEST_F(WidgetsTest, MainWindowCountsAndClosesTheOthers)
{
    auto main = gui().open<GlowneOkno>(Size{1000, 700}, "zv");
    main->show();
    EXPECT_EQ(main->IloscOkien(), 1); // the form of SetUp
    gui().open<OknoModalne>(Size{100, 100}, "Dialog")->show();
    EXPECT_EQ(main->IloscOkien(), 2);
    EXPECT_TRUE(main->ZamknijOkna());
    EXPECT_EQ(main->IloscOkien(), 0);
    EXPECT_EQ(main->status(), 1);
}

// Each window is closed as the user would close it, newest first: one the
// user keeps open stops the closing, and the caller is told.
TEST_F(WidgetsTest, MainWindowStopsClosingAtAWindowKeptOpen)
{
    auto main = gui().open<GlowneOkno>(Size{1000, 700}, "zv");
    main->show();
    auto older = gui().open<OknoModalne>(Size{100, 100}, "Starsze");
    older->show();
    auto kept = gui().open<OknoModalne>(Size{100, 100}, "Edytor");
    kept->show();
    int asked = 0;
    kept->close = [&asked] { ++asked; };
    auto newer = gui().open<OknoModalne>(Size{100, 100}, "Nowsze");
    newer->show();

    EXPECT_FALSE(main->ZamknijOkna());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(newer->status(), 0);
    EXPECT_EQ(kept->status(), 1);
    EXPECT_EQ(older->status(), 1) << "nothing older than the kept window is closed";

    kept->close = [&kept] { kept->destroy(); };
    EXPECT_TRUE(main->ZamknijOkna());
    EXPECT_EQ(main->IloscOkien(), 0);
    EXPECT_EQ(main->status(), 1);
}

TEST_F(WidgetsTest, ErrorInACallbackIsRecordedAndShownAndTheLoopGoesOn)
{
    installErrorHandler();
    auto *button = make<PrzyciskZIkona>(area(), Point{}, Size{100, 25}, "Licz");
    int runs = 0;
    button->activate = [&](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        ++runs;
        throw RuntimeError("dzielenie przez zero", "Licz");
    };
    gui().post(ev::kActivate, {}, {}, button->id());
    gui().post(ev::kActivate, {}, {}, button->id());
    STABLEEVENTS();
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(recorder->shown.size(), 2u);
    EXPECT_EQ(recorder->shown[0], "NIEPOWODZENIE: Wystąpił błąd programu:\r\ndzielenie przez zero (Licz)");
    EXPECT_EQ(Diagnostyka::instance()->errorCount(), 2u);
}

TEST(ListPrint, PdfIsWellFormed)
{
    PrintedList list;
    list.title = "Osoby uprawnione";
    list.headings = {"Nazwisko", "Imię"};
    list.widths = {20, 20};
    for (int i = 0; i < 150; ++i) // three pages
        list.rows.push_back({"Żółkiewska (" + std::to_string(i) + ")", "Łucja\\"});
    zv::testing::TempFolder tmp("list-pdf");
    const std::string file = tmp / "lista.pdf";
    ASSERT_TRUE(os::replaceFileAtomically(file, listToPdf(list)).isOk());
    // A common tool finds the file sound, three pages long, every letter exact.
    EXPECT_EQ(zv::testing::runTool({"qpdf", "--check", file}).exitCode, 0);
    EXPECT_NE(zv::testing::runTool({"pdfinfo", file}).out.find("Pages:           3"), std::string::npos);
    auto text = zv::testing::pdfText(file);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("Żółkiewska (0)"), std::string::npos);
    EXPECT_NE(text->find("Żółkiewska (149)"), std::string::npos);
    EXPECT_NE(text->find("Łucja\\"), std::string::npos);
    EXPECT_NE(text->find("Strona 3 z 3"), std::string::npos);
}

} // namespace
