// Every window the program opens, on the desktop front-end with a company's
// data, opened the way the user opens it (a function of the catalogue, a
// button of a list, the start-up): its frame on the screen, its widgets
// inside it, no input widget over another, captions that fit, drop-downs
// showing their value, and pictures of their own for its icons. Each
// window's picture goes to <build>/windows/.
#include "../LayoutCheck.h"
#include "../QtTestSupport.h"

#include "app/Program.h"
#include "company/EdycjaFirmy.h"
#include "company/RejestryPubliczne.h"
#include "database/BackUp.h"
#include "database/Indeksowanie.h"
#include "database/Naprawianie.h"
#include "partner_editor/EdycjaWspolnikow.h"
#include "partners/PlanWspolnikow.h"
#include "period_close/ZakonczOkres.h"
#include "platform/db/Table.h"
#include "platform/db/TablePool.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/libs/accounting/Ksiegowe.h"
#include "platform/libs/appframe/Aplikacja.h"
#include "platform/libs/appframe/AppQuit.h"
#include "platform/libs/company/Firma.h"
#include "platform/libs/core/fields/FieldsPublicNames.h"
#include "platform/libs/core/fields/PoleNipu.h"
#include "platform/libs/help/Pomoc.h"
#include "platform/libs/ledgers/ZmienMiesiac.h"
#include "platform/libs/notes/OknoEdycjiNotatek.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/libs/settings/OptionPages.h"
#include "platform/libs/warehouse/Magazyn.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/services/Ustawienia.h"
#include "platform/ui/OknoEdycjiOpcji.h"
#include "platform/ui/Plan.h"
#include "platform/ui/ProstaPrzegladarka.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/WdgStaticScalable.h"
#include "platform/ui/WindowObject.h"
#include "platform/ui/qt/IconSet.h"
#include "shell/Okno.h"
#include "shell/PasekNarzedzi.h"
#include "shell/PierwszyStart.h"
#include "shell/PierwszyStartUslugi.h"
#include "shell/PowiadomienieOAktualizacjach.h"
#include "shell/PowiadomienieOArchiwum.h"
#include "startup/Globals.h"
#include "support/TempFolder.h"
#include "support/Today.h"
#include "years/PublicNamesYears.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace zv::testing {
namespace {

namespace fs = std::filesystem;
using Row = std::map<std::string, Value>;

constexpr int kYear = 2025;

// The windows the catalogue's functions open: the picture's name, the
// function, the window's title.
struct CatalogueWindow {
    const char *picture;
    const char *function;
    const char *title;
};
const CatalogueWindow kCatalogueWindows[] = {
    {"company-editor", "Dane firmy", "Edycja danych firmy"},
    {"partner-list", "Właściciele i wspólnicy", "Wspólnicy"},
    {"invoice-persons", "Osoby uprawnione do wystawiania faktur", "Osoby uprawnione do wystawiania faktur"},
    {"vat-rates", "Stawki VAT", "Stawki VAT"},
    {"tax-scale", "Skala podatkowa", "Edycja skali podatkowej"},
    {"new-year-wizard", "Nowy rok księgowy", "Kreator tworzenia nowego roku"},
    {"year-removal-wizard", "Usunięcie roku księgowego", "Kreator usuwania roku"},
    {"shortcut-list", "Skróty klawiszowe", "Skróty klawiszowe"},
    {"toolbar-editor", "Edycja paska narzędzi", "Edycja paska narzędzi"},
    {"backup", "Kopia bezpieczeństwa", "Kopia bezpieczeństwa"},
    {"restore", "Odtworzenie kopii bezpieczeństwa", "Przywracanie kopii bezpieczeństwa"},
    {"history", "Historia zmian", "Historia zmian"},
    {"whats-new", "Nowości w programie", "O nowościach"},
};

// A message box in the way: its text noted and the box closed. True when
// there was one.
bool closeMessageBox(std::vector<std::string> &boxes)
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
        return false;
    boxes.push_back(box->text().toStdString());
    box->reject();
    return true;
}

// Whether Tab stops at the widget: shown, enabled and taking the focus by
// Tab. Of a group of round buttons Tab stops at the chosen one only.
bool tabStopsAt(QWidget &own, QWidget *w)
{
    if (!own.isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
        return false;
    if (auto *round = qobject_cast<QRadioButton *>(w); round && round->autoExclusive() && !round->isChecked())
        return false;
    return true;
}

// The widgets the keyboard focus visits, Tab after Tab as the user presses
// it, from the window's first stop until the focus comes back to it.
std::vector<QWidget *> tabChain(QWidget &own)
{
    QApplication::setActiveWindow(own.window());
    QWidget *first = nullptr;
    for (QWidget *w = own.nextInFocusChain(); w != &own && !first; w = w->nextInFocusChain()) {
        if (tabStopsAt(own, w))
            first = w;
    }
    if (!first)
        return {};
    first->setFocus(Qt::TabFocusReason);
    std::vector<QWidget *> visited{first};
    for (int press = 0; press < 300; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        if (!now || std::find(visited.begin(), visited.end(), now) != visited.end())
            break;
        visited.push_back(now);
    }
    return visited;
}

std::string describe(QWidget *w)
{
    std::string label;
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        label = edit->text().toStdString();
    return nameOf(w) + (label.empty() ? "" : " [" + label + "]") + " at " +
           text(QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()));
}

// Tab reaches every input an editor shows, and within a form it goes as
// the form reads: row by row from the top, left to right in a row.
void checkTabChain(QtFrontEnd &qt, Window &window)
{
    QWidget *own = qt.peer(window);
    ASSERT_NE(own, nullptr);
    const std::vector<QWidget *> chain = tabChain(*own);
    ASSERT_FALSE(chain.empty()) << "Tab stops nowhere";
    std::vector<std::pair<Widget *, QWidget *>> peers;
    visiblePeers(qt, window, peers);
    for (const auto &[object, peer] : peers) {
        if (!isInput(peer) || !tabStopsAt(*own, peer))
            continue;
        EXPECT_NE(std::find(chain.begin(), chain.end(), peer), chain.end())
            << "Tab never reaches " << describe(peer);
    }
    // Each field after the one before it on the same form, whatever buttons
    // Tab visits between them.
    std::vector<QWidget *> fields;
    for (QWidget *w : chain) {
        if (isInput(w) && !qobject_cast<QPushButton *>(w) && !qobject_cast<QToolButton *>(w))
            fields.push_back(w);
    }
    constexpr int kRowSlack = 6; // fields of a row stand a few pixels apart
    for (std::size_t i = 1; i < fields.size(); ++i) {
        QWidget *before = fields[i - 1], *now = fields[i];
        if (before->parentWidget() != now->parentWidget())
            continue;
        const QPoint a = before->pos(), b = now->pos();
        const bool sameRow = std::abs(a.y() - b.y()) <= kRowSlack;
        EXPECT_TRUE(sameRow ? b.x() > a.x() : b.y() > a.y())
            << "Tab goes from " << describe(before) << " back to " << describe(now);
    }
}

class ProgramWindowsTest : public QtTest {
protected:
    void SetUp() override
    {
        resetSession();
        resetQuitState();
        QtTest::SetUp();
        start = fs::current_path();
        program = tmp.fsPath() / "prog";
        fs::create_directories(program);
        fs::copy(fs::path(ZV_SOURCE_DIR) / "resources", program, fs::copy_options::recursive);
        fs::current_path(program);
        ::setenv("XDG_CONFIG_HOME", (tmp.fsPath() / "config").c_str(), 1);

        // The globals as the start creates them, for a company in its year.
        Globals &g = globals();
        g.declare("oApp", std::make_shared<Aplikacja>("2026.1"));
        declareRunFlags(g);
        DEFINICJE();
        g.declare("NazwaProgramu", kNazwaProgramu);
        auto opcje = std::make_shared<Opcje>();
        opcje->setCurrentYear(kYear);
        g.declare("Opcje", opcje);
        registerOptionPages();
        installDictionary(tablePool());
        setWorkingYear(g, kYear);
        g.set("MiesiacKsiegowy", 3);
        registerProgramPublicNames();
        companyData();
        WYBIERZTAFIRME();
    }
    void TearDown() override
    {
        Gui::reset();
        PULAZBIOROW::zamknijWszystkie();
        fs::current_path(start);
        resetSession();
        resetQuitState();
    }

    // A table of the data root (of the year when kept per year), created,
    // with its built-in rows and these.
    void table(const char *name, const std::vector<Row> &rows = {})
    {
        const TableDef *def = XDLTABLE(name);
        ASSERT_NE(def, nullptr) << name;
        const fs::path root = globals().text("KatalogKorzenia");
        fs::create_directories(root / std::to_string(kYear));
        ASSERT_TRUE(XDLCREATE(tableBasePath(root, *def, kYear).string(), *def).isOk()) << name;
        ASSERT_GT(OTWORZZBIOR(name), 0) << tablePool().lastError().message();
        Table *t = tablePool().table();
        std::vector<Row> all;
        // Opening an empty table may already have given it its built-in rows.
        if (t->recordCount() == 0) {
            for (const DataValueRow &row : XDLDATA(name))
                all.emplace_back(row.begin(), row.end());
        }
        all.insert(all.end(), rows.begin(), rows.end());
        for (const Row &row : all) {
            ASSERT_TRUE(t->append().isOk());
            for (const auto &[field, value] : row)
                ASSERT_TRUE(t->set(field, value).isOk()) << name << "." << field;
        }
        ASSERT_TRUE(t->flush().isOk());
        (void)t->unlockAll();
        ZAMKNIJZBIOR();
    }

    // A small trading company with two partners, not in the VAT register.
    void companyData()
    {
        table("FIRMA", {{{"NAZWASKR", Value("Usługi Testowe")},
                         {"NAZWAPELNA", Value("Usługi Testowe Jan Kowalski")},
                         {"NIP", Value("1234563218")},
                         {"REGON", Value("123456785")},
                         {"URZADSKARB", Value("Urząd Skarbowy Kraków-Krowodrza")},
                         {"FORMA_PRAW", Value("F")},
                         {"RODZ_PODM", Value(" ")},
                         {"STATUS_POD", Value(" ")},
                         {"M_KAS", Value("FFFFFFFFFFFF")},
                         {"M_KASR", Value("FFFFFFFFFFFF")},
                         {"FORMAT_FA", Value("    NNNNN/RRRR/CCCCCCCCC")},
                         {"WVAT", Value(false)}, // the VAT frame then shows its widest row
                         {"RODZAJ_DZ", Value("Usługi informatyczne")},
                         {"OSOBA_FAKT", Value("Jan Kowalski")}}});
        table("WSPOLNIK",
              {{{"IMIE", Value("Jan")}, {"NAZWISKO", Value("Kowalski")}, {"PESEL", Value("80010112345")}},
               {{"IMIE", Value("Anna")}, {"NAZWISKO", Value("Nowak")}, {"PESEL", Value("82030354321")}}});
        for (const char *name : {"FUNKCJE", "KLAWISZE", "ROK"})
            table(name);
        table("STVAT", {{{"DATA", Value(Date::fromYmd(kYear, 1, 1))},
                         {"PTU_A", Value(Decimal(23))},
                         {"PTU_B", Value(Decimal(8))},
                         {"PTU_C", Value(Decimal(5))},
                         {"PTU_D", Value(Decimal(0))}}});
        table("OSOBYF", {{{"IMIE", Value("Jan")}, {"NAZWISKO", Value("Kowalski")}},
                         {{"IMIE", Value("Anna")}, {"NAZWISKO", Value("Nowak")}}});
        table("SKROTY", {{{"KLAWISZ", Value("F5")},
                          {"KOD", Value(Decimal(0))},
                          {"FUNKCJA", Value("Stawki VAT")},
                          {"MAKRO", Value("PlanStawekVAT():new(GOkno)")}}});
    }

    // The main window as the start shows it, held by GOkno.
    void showMainWindow()
    {
        auto okno = gui().open<Okno>(false, std::string());
        Okno::ustawGlowne(okno);
        okno->Create();
        okno->Show();
        okno->zaladujPasekNarzedzi();
        settle();
    }

    // Runs a function of the catalogue as its toolbar button or side-panel
    // entry runs it.
    static void runFunction(const std::string &name)
    {
        for (const DataValueRow &row : XDLDATA("FUNKCJE")) {
            const Row fields(row.begin(), row.end());
            if (fields.at("FUNKCJA").asText() == name) {
                uruchomZPaskaNarzedzi(zakodujApostrofy(fields.at("MAKRO").asText()));
                return;
            }
        }
        ADD_FAILURE() << "no function " << name;
    }

    // The open window titled `title`.
    static Window *windowTitled(const std::string &title)
    {
        for (const auto &w : gui().windows()) {
            if (!w->isDestroyed() && w->title() == title)
                return w.get();
        }
        return nullptr;
    }
    static std::string openTitles()
    {
        std::string titles;
        for (const auto &w : gui().windows())
            titles += (w->isDestroyed() ? "(closed) \"" : "\"") + w->title() + "\" ";
        return titles;
    }

    // Every icon number the window shows has a picture of its own.
    void checkIcons(Window &window)
    {
        qt::IconSet icons;
        std::vector<std::pair<Widget *, int>> numbers{{&window, window.icon}};
        std::function<void(Widget &)> walk = [&](Widget &w) {
            for (const auto &child : w.children()) {
                if (child->isDestroyed())
                    continue;
                if (auto *button = dynamic_cast<PrzyciskZIkona *>(child.get()))
                    numbers.emplace_back(child.get(), button->icon());
                if (auto *picture = dynamic_cast<Rysunek *>(child.get()))
                    numbers.emplace_back(child.get(), picture->icon());
                walk(*child);
            }
        };
        walk(window);
        for (const auto &[widget, number] : numbers) {
            if (number > 0) {
                EXPECT_TRUE(icons.hasOwnPicture(number)) << "icon " << number << " of " << widget->caption();
            }
        }
    }

    // The partner editor, as choosing a partner in the list opens it.
    static void openPartnerEditor()
    {
        runFunction("Właściciele i wspólnicy");
        settle();
        auto *list = dynamic_cast<Plan *>(windowTitled("Wspólnicy"));
        ASSERT_TRUE(list && list->Przegladarka);
        list->Przegladarka->idzDo(1);
        list->Przegladarka->itemSelected();
    }

    // Opens a window by `open`, checks it and closes it; a window that waits
    // for the user is checked from inside its wait.
    void openAndCheck(const std::string &picture, const std::string &title, const std::function<void()> &open,
                      const std::function<void(Window &)> &alsoCheck = {})
    {
        SCOPED_TRACE(picture);
        bool checked = false;
        std::vector<std::string> boxes;
        auto check = [&] {
            Window *w = windowTitled(title);
            QWidget *peer = w ? qt->peer(*w) : nullptr;
            if (!peer || !peer->window()->isVisible())
                return;
            checked = true;
            settle();
            checkLayout(*qt, *w, picture);
            checkIcons(*w);
            if (alsoCheck)
                alsoCheck(*w);
            // Destroying may drop the last reference to the window. A loop
            // waiting on it (a dialog, a wizard) looks again at the next event.
            const auto id = w->id();
            w->destroy();
            gui().post(ev::kClose, {}, {}, id);
        };
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // A message box in the way is a failure of the opening: noted and closed.
            if (closeMessageBox(boxes))
                return;
            if (!checked)
                check();
        });
        poll.start();
        try {
            open();
        } catch (const std::exception &e) {
            ADD_FAILURE() << "opening failed: " << e.what();
        }
        settle();
        if (!checked)
            check();
        poll.stop();
        EXPECT_TRUE(checked) << "\"" << title << "\" did not open; open: " << openTitles();
        for (const std::string &text : boxes)
            ADD_FAILURE() << "a message box showed: " << text;
        // Whatever else it opened goes too; the main window stays.
        for (const auto &w : std::vector(gui().windows())) {
            if (!w->isDestroyed() && w.get() != mainWindow())
                w->destroy();
        }
        settle();
    }

    // Presses the window's button with this caption as the user would.
    static void pressButton(const std::string &window, const std::string &caption)
    {
        Window *w = windowTitled(window);
        ASSERT_NE(w, nullptr) << "no window " << window << "; open: " << openTitles();
        std::function<PrzyciskZIkona *(Widget &)> find = [&](Widget &widget) -> PrzyciskZIkona * {
            for (const auto &child : widget.children()) {
                if (child->isDestroyed())
                    continue;
                if (auto *button = dynamic_cast<PrzyciskZIkona *>(child.get());
                    button && text::trim(button->caption()) == caption)
                    return button;
                if (PrzyciskZIkona *found = find(*child))
                    return found;
            }
            return nullptr;
        };
        PrzyciskZIkona *button = find(*w);
        ASSERT_NE(button, nullptr) << "no button " << caption << " in " << window;
        button->press();
    }

    TempFolder tmp{"zv-windows"};
    FixedToday fixedToday{Date::fromYmd(kYear, 3, 20)};
    fs::path start, program;
};

TEST_F(ProgramWindowsTest, TheCatalogueFunctionsOpenReadableWindows)
{
    showMainWindow();
    // The main window itself: the toolbar band, the side panel below it.
    checkLayout(*qt, *mainWindow(), "program-main-window");
    for (const CatalogueWindow &c : kCatalogueWindows)
        openAndCheck(c.picture, c.title, [&] { runFunction(c.function); });
    // The partner editor, as choosing a partner in the list opens it.
    openAndCheck("partner-editor", "Edycja danych o wspólnikach", [] { openPartnerEditor(); });
    // The month-end close before preparing: its list holds no row to choose.
    openAndCheck(
        "month-end-close", "Zakończ okres księgowy", [] { runFunction("Zakończenie okresu"); },
        [&](Window &w) {
            const QList<QTableView *> lists = qt->peer(w)->findChildren<QTableView *>();
            ASSERT_EQ(lists.size(), 1);
            EXPECT_TRUE(lists.front()->selectionModel()->selectedRows().isEmpty())
                << "the empty list shows a highlighted row";
        });
    // The options editor, as "Program/Opcje" opens it.
    openAndCheck("options", "Opcje programu", [] { OknoEdycjiOpcji::Stworz(); });
    // The notes, as "Program/Notatki" opens them.
    openAndCheck("notes", "Notatki", [] { publicNames().create("OKNOEDYCJINOTATEK"); });
    // The start's notices: no backup made yet, no update looked for yet.
    openAndCheck("backup-notice", "Kopia bezpieczeństwa", [] {
        if (auto notice = gui().open<PowiadomienieOArchiwum>())
            notice->show();
    });
    openAndCheck("update-notice", "Powiadomienie o aktualizacjach", [] {
        SettingsStore store = USTAWIENIA::ini("Ustawienia", true);
        store.update("Aktualizacja", "Wersja", numerWersji());
        store.update("Aktualizacja", "Data", Date::fromYmd(kYear - 1, 1, 1).format('.'));
        ASSERT_TRUE(store.save().isOk());
        if (auto notice = gui().open<PowiadomienieOAktualizacjach>())
            notice->show();
    });
    // The editors and pickers the lists' and editors' buttons open.
    struct Pressed {
        const char *picture;
        const char *function;
        const char *from;
        const char *button;
        const char *title;
    };
    const Pressed pressed[] = {
        {"vat-rate-editor", "Stawki VAT", "Stawki VAT", "Nowy", "Nowe stawki VAT"},
        {"shortcut-editor", "Skróty klawiszowe", "Skróty klawiszowe", "Nowy", "Nowy skrót klawiszowy"},
        {"toolbar-function-picker", "Edycja paska narzędzi", "Edycja paska narzędzi", "Dodaj",
         "Dodaj nową funkcję"},
    };
    for (const Pressed &p : pressed) {
        openAndCheck(p.picture, p.title, [&] {
            runFunction(p.function);
            settle();
            pressButton(p.from, p.button);
        });
    }
    // The key picker of the shortcut editor ("..." beside the key).
    openAndCheck("shortcut-key-picker", "Klawisz", [&] {
        runFunction("Skróty klawiszowe");
        settle();
        pressButton("Skróty klawiszowe", "Nowy");
        settle();
        pressButton("Nowy skrót klawiszowy", "...");
    });
}

// With the tabbed interface each of those windows, and the partner editor,
// opens as a tab of the main window and is as readable there: every field
// in its place on its form, which no resize of the window lays out again.
// Each opens twice, as on a later visit.
TEST_F(ProgramWindowsTest, TheCatalogueFunctionsOpenReadableTabs)
{
    globals().objectAs<Opcje>("Opcje")->set("interfejs", Value("TDI"));
    showMainWindow();
    QMdiArea *area = qt->windowArea(*mainWindow());
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->viewMode(), QMdiArea::TabbedView);
    for (const CatalogueWindow &c : kCatalogueWindows) {
        for (int visit = 1; visit <= 2; ++visit)
            openAndCheck(std::string(c.picture) + "-tab", c.title, [&] { runFunction(c.function); });
    }
    openAndCheck("partner-editor-tab", "Edycja danych o wspólnikach", [] { openPartnerEditor(); });
}

// The partner list lays itself out again when its window changes size: as a
// tab of a main window taller than the list's own design the tab fills the
// drawing area, and the list, stretched to the new height, still stands on
// its page: its headings and rows in sight, its bottom above the buttons.
TEST_F(ProgramWindowsTest, ThePartnerListFillsItsTabWithItsHeadingsInSight)
{
    globals().objectAs<Opcje>("Opcje")->set("interfejs", Value("TDI"));
    showMainWindow();
    QWidget *frame = qt->peer(*mainWindow())->window();
    frame->resize(1024, 768);
    settle();
    runFunction("Właściciele i wspólnicy");
    settle();
    auto *list = dynamic_cast<Plan *>(windowTitled("Wspólnicy"));
    ASSERT_NE(list, nullptr) << "open: " << openTitles();
    ASSERT_NE(list->Przegladarka, nullptr);
    QWidget *window = qt->peer(*list);
    // The tab is taller than the list's design: the window was resized.
    ASSERT_GT(window->height(), 400);
    auto *view = qobject_cast<QTableView *>(qt->peer(*list->Przegladarka));
    ASSERT_NE(view, nullptr);
    const QRect at(view->mapTo(window, QPoint(0, 0)), view->size());
    EXPECT_GE(at.top(), 0) << "the list's headings stand above its tab";
    EXPECT_LE(at.bottom(), window->height() - 57) << "the list reaches over its buttons";
    EXPECT_GT(at.height(), 400 - 57 - 5) << "the list does not fill its tab";
    QWidget *button = nullptr;
    for (auto *b : window->findChildren<QPushButton *>())
        if (b->text().contains("Edytuj"))
            button = b;
    ASSERT_NE(button, nullptr);
    EXPECT_LT(at.bottom(), button->mapTo(window, QPoint(0, 0)).y());
}

// On a small screen (1024 x 600) the side panel holds more functions than
// it shows: it scrolls down with one scroll bar, and its buttons, laid out
// for the panel's width, give the bar its room and stand whole beside it.
TEST_F(ProgramWindowsTest, OnASmallScreenTheSidePanelScrollsDownWithOneBarAndWholeButtons)
{
    showMainWindow();
    QWidget *frame = qt->peer(*mainWindow())->window();
    frame->resize(1024, 600);
    settle();
    QScrollArea *panel = nullptr;
    for (auto *scroll : frame->findChildren<QScrollArea *>()) {
        for (auto *button : scroll->findChildren<QPushButton *>())
            if (button->text() == "Dane firmy")
                panel = scroll;
    }
    ASSERT_NE(panel, nullptr) << "no side panel with \"Dane firmy\"";
    EXPECT_TRUE(panel->verticalScrollBar()->isVisible()) << "the functions fit: no small screen";
    EXPECT_FALSE(panel->horizontalScrollBar()->isVisible());
    const int room = panel->viewport()->width();
    int buttons = 0;
    for (auto *button : panel->widget()->findChildren<QPushButton *>()) {
        ++buttons;
        const QPoint left = button->mapTo(panel->viewport(), QPoint(0, 0));
        EXPECT_GE(left.x(), 0) << button->text().toStdString();
        EXPECT_LE(left.x() + button->width(), room) << button->text().toStdString() << " is cut by the bar";
    }
    EXPECT_GT(buttons, 10);
}

// On a small laptop's screen (the main window 1024 x 600) the company data
// (laid out 598 pixels high), the partner list (803 wide) and the VAT rates
// (728 wide) are larger than the drawing area beside the side panel. Each
// opens as a sub-window lying whole inside the area, its form scrolling in
// its frame: Tab after Tab, the focused widget comes into sight, up to the
// last; with the scroll bars moved to their ends, a click at the first and
// at the last input reaches it.
TEST_F(ProgramWindowsTest, OnASmallScreenTheLargeSubWindowsLieInTheAreaAndScrollToEveryWidget)
{
    showMainWindow();
    QWidget *main = qt->peer(*mainWindow())->window();
    main->resize(1024, 600);
    settle();
    QMdiArea *area = qt->windowArea(*mainWindow());
    ASSERT_NE(area, nullptr);
    ASSERT_LT(area->viewport()->height(), 598) << "the area is not a small screen's";
    struct Case {
        const char *picture;
        const char *function;
        const char *title;
    };
    const Case cases[] = {
        {"small-company-editor", "Dane firmy", "Edycja danych firmy"},
        {"small-partner-list", "Właściciele i wspólnicy", "Wspólnicy"},
        {"small-vat-rates", "Stawki VAT", "Stawki VAT"},
    };
    for (const Case &c : cases) {
        bool seen = false;
        openAndCheck(
            c.picture, c.title, [&] { runFunction(c.function); },
            [&](Window &window) {
                seen = true;
                QWidget *own = qt->peer(window);
                QMdiSubWindow *sub = nullptr;
                for (QWidget *up = own->parentWidget(); up && !sub; up = up->parentWidget())
                    sub = qobject_cast<QMdiSubWindow *>(up);
                ASSERT_NE(sub, nullptr) << "not a sub-window";
                const QRect room = area->viewport()->rect();
                EXPECT_TRUE(room.contains(sub->geometry()))
                    << "the sub-window " << text(sub->geometry()) << " leaves the area " << text(room);
                const QSize larger = own->size().grownBy(sub->contentsMargins());
                EXPECT_TRUE(larger.width() > room.width() || larger.height() > room.height())
                    << "the window " << text(own->geometry()) << " fits the area: nothing to try";
                auto *scroll = qobject_cast<QScrollArea *>(own->parentWidget()->parentWidget());
                ASSERT_NE(scroll, nullptr) << "the window does not scroll in its frame";
                // The window keeps the size its form was laid out for.
                EXPECT_EQ(Size({own->width(), own->height()}), window.currentSize());
                QWidget *view = scroll->viewport();
                // The part of a widget its frame, the pages and scroll areas
                // holding it and the drawing area show: all of it, or where it
                // is larger than the frame's view, some of it.
                auto inSight = [&](QWidget *w) {
                    QRect shown = w->rect();
                    for (QWidget *up = w; up != sub; up = up->parentWidget()) {
                        shown = shown.translated(up->pos()) & up->parentWidget()->rect();
                    }
                    shown = QRect(sub->mapTo(area->viewport(), shown.topLeft()), shown.size()) & room;
                    const bool fits = w->width() <= view->width() && w->height() <= view->height();
                    return fits ? shown.size() == w->size() : !shown.isEmpty();
                };
                // Tab after Tab from the first stop, each in sight as Tab reaches it.
                const std::vector<QWidget *> chain = tabChain(*own);
                ASSERT_GT(chain.size(), 2u);
                const std::vector<QPointer<QWidget>> stops(chain.begin(), chain.end());
                for (QScrollBar *bar : {scroll->horizontalScrollBar(), scroll->verticalScrollBar()})
                    bar->setValue(bar->minimum());
                chain.front()->setFocus(Qt::TabFocusReason);
                for (std::size_t n = 0; n < stops.size(); ++n) {
                    QWidget *now = QApplication::focusWidget();
                    ASSERT_TRUE(stops[n]);
                    ASSERT_EQ(now, stops[n].data()) << "Tab " << n;
                    EXPECT_TRUE(inSight(now)) << "Tab reaches " << describe(now) << " out of sight";
                    QTest::keyClick(now, Qt::Key_Tab);
                }
                // The mouse: the first input with the bars down (of the frame
                // and of a page holding it) at their start, the last with them
                // at their end, each in sight and under a click at its middle;
                // a bar across is where it shows the input.
                QWidget *first = nullptr, *last = nullptr;
                auto top = [&](QWidget *w) { return w->mapTo(own, QPoint(0, 0)).y(); };
                for (const QPointer<QWidget> &w : stops) {
                    // A field's check on leaving it may show other widgets.
                    if (!w || !w->isVisible())
                        continue;
                    if (!first || top(w) < top(first))
                        first = w;
                    if (!last || top(w) + w->height() > top(last) + last->height())
                        last = w;
                }
                const std::pair<QWidget *, bool> ends[] = {{first, false}, {last, true}};
                for (const auto &[w, atEnd] : ends) {
                    for (QWidget *up = w->parentWidget(); up != sub; up = up->parentWidget()) {
                        auto *scrolled = qobject_cast<QScrollArea *>(up);
                        if (!scrolled)
                            continue;
                        QScrollBar *down = scrolled->verticalScrollBar(),
                                   *across = scrolled->horizontalScrollBar();
                        down->setValue(atEnd ? down->maximum() : down->minimum());
                        const int right = w->mapTo(scrolled->widget(), QPoint(w->width(), 0)).x();
                        across->setValue(right <= scrolled->viewport()->width() ? across->minimum()
                                                                                : across->maximum());
                    }
                    EXPECT_TRUE(inSight(w)) << "the bars do not bring " << describe(w) << " into sight";
                    const QPoint middle = w->mapTo(sub, QPoint(w->width() / 2, w->height() / 2));
                    QWidget *hit = sub->childAt(middle);
                    EXPECT_TRUE(hit && (hit == w || w->isAncestorOf(hit)))
                        << "a click at the middle of " << describe(w) << " misses it";
                }
            });
        EXPECT_TRUE(seen) << c.title;
    }
}

// The company form, a window of its own, lies whole in the screen's work
// area whatever the screen: on a small laptop's (1024 x 600, the
// qt_small_screen test) it is as tall as the work area lets it, its first
// tab scrolling what does not fit; on a larger one it is as designed.
TEST_F(ProgramWindowsTest, TheCompanyFormLiesWholeInTheWorkArea)
{
    bool seen = false;
    openAndCheck(
        "company-form-work-area", "Edycja danych firmy", [] { runFunction("Dane firmy"); },
        [&](Window &window) {
            QWidget *frame = qt->peer(window)->window();
            const QRect work = frame->screen()->availableGeometry();
            const QRect at = frame->frameGeometry();
            EXPECT_TRUE(work.contains(at))
                << "the frame " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height()
                << " leaves the work area " << work.width() << "x" << work.height();
            seen = true;
        });
    EXPECT_TRUE(seen);
}

// The owner editor that the first start opens for a new one-person company
// and the month-end close are laid out taller than a small laptop's screen.
// Whatever the screen (the qt_small_screen test runs this on 1024 x 600),
// each lies whole in the work area: a form larger than the work area
// scrolls inside its frame, and its accept button is reached by scrolling.
TEST_F(ProgramWindowsTest, TheOwnerEditorAndTheMonthEndCloseLieWholeInTheWorkAreaWithTheirButtonsInReach)
{
    struct Case {
        const char *picture;
        const char *title;
        const char *accept;
        std::function<void()> open;
    };
    const char *owner = "Usługi Testowe [Nowe dane właściciela]";
    const Case cases[] = {
        {"owner-editor-work-area", owner, "OK", [&] { EdycjaWspolnikow::otworz(owner); }},
        {"month-end-work-area", "Zakończ okres księgowy", "Przygotuj",
         [] { runFunction("Zakończenie okresu"); }},
    };
    for (const Case &c : cases) {
        bool seen = false;
        openAndCheck(c.picture, c.title, c.open, [&](Window &window) {
            QWidget *own = qt->peer(window);
            QWidget *frame = own->window();
            const QRect work = frame->screen()->availableGeometry();
            const QRect at = frame->frameGeometry();
            EXPECT_TRUE(work.contains(at))
                << "the frame " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height()
                << " leaves the work area " << work.width() << "x" << work.height();
            // Larger than the work area with the frame's border: it scrolls.
            const QSize around = at.size() - frame->size();
            const bool larger = own->width() + around.width() > work.width() ||
                                own->height() + around.height() > work.height();
            auto *scroll = qobject_cast<QScrollArea *>(frame);
            EXPECT_EQ(scroll != nullptr, larger) << "the form is " << own->width() << "x" << own->height();
            QPushButton *accept = nullptr;
            for (auto *button : own->findChildren<QPushButton *>())
                if (button->text().trimmed() == c.accept)
                    accept = button;
            ASSERT_NE(accept, nullptr) << "no button " << c.accept;
            if (scroll)
                scroll->ensureWidgetVisible(accept);
            QWidget *view = scroll ? scroll->viewport() : frame;
            EXPECT_TRUE(view->rect().contains(QRect(accept->mapTo(view, QPoint(0, 0)), accept->size())))
                << c.accept << " cannot be reached";
            seen = true;
        });
        EXPECT_TRUE(seen) << c.title;
    }
}

TEST_F(ProgramWindowsTest, AFunctionAddedToTheToolbarShowsItsPictureInTheEditor)
{
    showMainWindow();
    runFunction("Edycja paska narzędzi");
    settle();
    pressButton("Edycja paska narzędzi", "Dodaj");
    settle();
    pressButton("Dodaj nową funkcję", "OK");
    settle();
    Window *editor = windowTitled("Edycja paska narzędzi");
    ASSERT_NE(editor, nullptr);
    const QList<QTreeWidget *> trees = qt->peer(*editor)->findChildren<QTreeWidget *>();
    ASSERT_EQ(trees.size(), 1);
    ASSERT_EQ(trees.front()->topLevelItemCount(), 1);
    EXPECT_EQ(trees.front()->topLevelItem(0)->text(0).toStdString(), "Dane firmy");
    EXPECT_FALSE(trees.front()->topLevelItem(0)->icon(0).isNull());
    editor->destroy();
    settle();
}

// Every editor's Tab order reaches each input it shows, in the order its
// form reads (the owner's identity card number was once left to the end).
TEST_F(ProgramWindowsTest, TheEditorsTabOrderReachesEveryInputAsTheFormReads)
{
    showMainWindow();
    struct Editor {
        const char *picture;
        const char *title;
        std::function<void()> open;
    };
    const Editor editors[] = {
        {"tab-order-partner-editor", "Edycja danych o wspólnikach", [] { openPartnerEditor(); }},
        {"tab-order-company-editor", "Edycja danych firmy", [] { runFunction("Dane firmy"); }},
        {"tab-order-vat-rate-editor", "Nowe stawki VAT",
         [] {
             runFunction("Stawki VAT");
             settle();
             pressButton("Stawki VAT", "Nowy");
         }},
        {"tab-order-shortcut-editor", "Nowy skrót klawiszowy",
         [] {
             runFunction("Skróty klawiszowe");
             settle();
             pressButton("Skróty klawiszowe", "Nowy");
         }},
        {"tab-order-options", "Opcje programu", [] { OknoEdycjiOpcji::Stworz(); }},
    };
    for (const Editor &e : editors)
        openAndCheck(e.picture, e.title, e.open, [&](Window &w) { checkTabChain(*qt, w); });
}

TEST_F(ProgramWindowsTest, TheFirstStartWindowIsReadable)
{
    openAndCheck("first-start", "Pierwszy start", [] {
        if (auto window = gui().open<PierwszyStart>())
            window->show();
    });
}

// A business register that knows one company.
class OneCompanyRegister final : public RejestrFirm {
public:
    Result<std::shared_ptr<WpisRejestru>> szukaj(const std::string &nip) override
    {
        asked.push_back(nip);
        if (nip != "1234563218")
            return Status::notFound("none");
        auto entry = std::make_shared<WpisRejestru>();
        entry->set("nazwa", Value("Usługi Rejestrowe Jan Kowalski"));
        entry->set("nazwaSkrocona", Value("Usługi Rejestrowe"));
        entry->set("NIP", Value("1234563218"));
        return entry;
    }
    std::vector<std::string> asked;
};

// The NIP window that a new company's form opens first is a dialog like
// the others: Esc closes it as its close box would (the form stays as the
// defaults left it), and Enter presses "OK", which looks the NIP up; Enter
// on "Pomiń", reached by the keyboard, presses "Pomiń" and looks nothing up.
TEST_F(ProgramWindowsTest, TheNewCompanysNipWindowClosesOnEscAndLooksTheNipUpOnEnter)
{
    auto business = std::make_shared<OneCompanyRegister>();
    rejestryPubliczne().regon = business;
    zainstalujWyszukiwanieWRejestrach();
    struct Restore {
        ~Restore()
        {
            PoleNipu::rejestr = nullptr;
            resetRejestryPubliczne();
        }
    } restore;
    struct Case {
        Qt::Key key;
        const char *focusedButton; // the button the key is pressed on; nullptr: the NIP field
        std::vector<std::string> asked;
        const char *fullName;
    };
    const Case cases[] = {
        {Qt::Key_Escape, nullptr, {}, ""},
        {Qt::Key_Return, nullptr, {"1234563218"}, "Usługi Rejestrowe Jan Kowalski"},
        {Qt::Key_Return, "Pomiń", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.focusedButton ? c.focusedButton : c.key == Qt::Key_Escape ? "Esc" : "Enter");
        business->asked.clear();
        std::vector<std::string> boxes;
        bool keyed = false;
        // A key the window did not take leaves it open: it is closed, and the case fails.
        bool leftOpen = false;
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (closeMessageBox(boxes))
                return;
            if (keyed)
                return;
            for (const auto &w : gui().windows()) {
                QWidget *peer = w->isDestroyed() ? nullptr : qt->peer(*w);
                if (!w->modal || w->title() != "Tworzenie nowej firmy" || !peer ||
                    !peer->window()->isVisible())
                    continue;
                auto *nip = peer->findChild<QLineEdit *>();
                ASSERT_NE(nip, nullptr);
                QTest::keyClicks(nip, "1234563218");
                QWidget *target = nip;
                for (auto *button : peer->findChildren<QPushButton *>()) {
                    if (c.focusedButton && button->text() == QString::fromUtf8(c.focusedButton))
                        target = button;
                }
                ASSERT_TRUE(!c.focusedButton || target != nip) << "no button " << c.focusedButton;
                target->setFocus(Qt::TabFocusReason);
                QTest::keyClick(target, c.key);
                keyed = true;
                QObject::connect(&giveUp, &QTimer::timeout, [&leftOpen, id = w->id()] {
                    leftOpen = true;
                    gui().post(ev::kClose, {}, {}, id);
                });
                giveUp.start(3000);
                return;
            }
        });
        poll.start();
        std::shared_ptr<EdycjaFirmy> form = EdycjaFirmy::otworz("Tworzenie nowej firmy", 0);
        poll.stop();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(keyed) << "the NIP window did not show";
        EXPECT_FALSE(leftOpen) << "the key left the NIP window open";
        EXPECT_EQ(business->asked, c.asked);
        EXPECT_EQ(form->pole<PoleTekstowe>(2)->pobierzDana(), c.fullName);
        for (const std::string &text : boxes)
            ADD_FAILURE() << "a message box showed: " << text;
        form->destroy();
        settle();
    }
}

// The partner list decides on its share warning when its window gets the
// focus: brought forward by a click after the shares were changed in another
// window, it shows the strip.
TEST_F(ProgramWindowsTest, ThePartnerListBroughtForwardWarnsOfSharesChangedElsewhere)
{
    showMainWindow();
    QApplication::setActiveWindow(qt->peer(*mainWindow())->window());
    auto plan = PlanWspolnikow::otworz();
    ASSERT_NE(plan, nullptr);
    settle();
    PlanWspolnikow::lUdzialyWspolnikowNieSumujaSie = false;
    plan->showInfo(1, false);
    auto other = gui().open<Window>(Size{300, 200}, "Inne okno");
    other->show();
    other->setFocus();
    settle();
    WdgStaticScalable *strip = plan->aInfo.at(0);
    ASSERT_FALSE(strip->isVisible());
    // The shares changed in the other window.
    PlanWspolnikow::lUdzialyWspolnikowNieSumujaSie = true;
    auto *view = qobject_cast<QAbstractItemView *>(qt->peer(*plan->Przegladarka));
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    settle();
    settle();
    EXPECT_TRUE(strip->isVisible());
    EXPECT_TRUE(qt->peer(*strip)->isVisible());
    PlanWspolnikow::lUdzialyWspolnikowNieSumujaSie = false;
}

// The share warning strip's info button stands right after the text as it
// is drawn, and the strip is as wide as the two.
TEST_F(ProgramWindowsTest, TheShareWarningsInfoButtonFollowsItsText)
{
    showMainWindow();
    PlanWspolnikow::lUdzialyWspolnikowNieSumujaSie = true;
    auto plan = PlanWspolnikow::otworz();
    ASSERT_NE(plan, nullptr);
    plan->showInfo(1, true);
    settle();
    WdgStaticScalable *strip = plan->aInfo.at(0);
    QLabel *label = nullptr;
    QWidget *button = nullptr;
    for (const auto &child : strip->children()) {
        if (auto *l = qobject_cast<QLabel *>(qt->peer(*child)))
            label = l;
        else if (dynamic_cast<PrzyciskZIkona *>(child.get()))
            button = qt->peer(*child);
    }
    ASSERT_NE(label, nullptr);
    ASSERT_NE(button, nullptr);
    const QRect drawn = label->fontMetrics().boundingRect(label->text());
    const int textEnd = label->geometry().x() + label->contentsMargins().left() + drawn.width();
    const int gap = button->geometry().x() - textEnd;
    EXPECT_GE(gap, 0) << label->text().toStdString();
    EXPECT_LE(gap, 12) << label->text().toStdString();
    EXPECT_GE(qt->peer(*strip)->width(), button->geometry().right() + 1);
    QDir(ZV_BINARY_DIR).mkpath("windows");
    EXPECT_TRUE(
        qt->peer(*plan)->grab().save(QDir(ZV_BINARY_DIR).filePath("windows/partner-list-strip.png"), "PNG"));
    PlanWspolnikow::lUdzialyWspolnikowNieSumujaSie = false;
}

} // namespace
} // namespace zv::testing
