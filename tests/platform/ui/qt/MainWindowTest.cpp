// The main window on the desktop: its menu bar, its toolbar band with the
// configured buttons, separators and indicators, and the window menu's
// arrangements of the sub-windows it holds.
#include "../../../shell/OknoFixture.h"
#include "LayoutCheck.h"
#include "QtTestSupport.h"

#include "platform/runtime/Decimal.h"
#include "platform/ui/GrupaZakladek.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Napis.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/qt/WindowMemory.h"
#include "platform/ui/qt/WindowPlacement.h"
#include "shell/Okno.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <span>

namespace zv::testing {
namespace {

// What the toolbar shows, left to right: a button's hint, "|" for a
// separator line, a label's text.
std::vector<std::string> shownItems(QWidget &toolbar)
{
    std::vector<QWidget *> items;
    for (QWidget *w : toolbar.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w->isVisible() && w->width() > 0)
            items.push_back(w);
    }
    std::sort(items.begin(), items.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    std::vector<std::string> shown;
    for (QWidget *w : items) {
        if (auto *button = qobject_cast<QToolButton *>(w))
            shown.push_back(button->toolTip().toStdString());
        else if (auto *label = qobject_cast<QLabel *>(w))
            shown.push_back(label->frameShape() == QFrame::VLine ? "|" : label->text().toStdString());
    }
    return shown;
}

std::vector<QWidget *> byX(QWidget &toolbar)
{
    std::vector<QWidget *> items;
    for (QWidget *w : toolbar.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w->isVisible() && w->width() > 0)
            items.push_back(w);
    }
    std::sort(items.begin(), items.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    return items;
}

QStringList actionTexts(const QMenu &menu)
{
    QStringList texts;
    for (QAction *a : menu.actions())
        texts << (a->isSeparator() ? QString("-") : a->text());
    return texts;
}

QAction *actionOf(const QMenu &menu, const QString &text)
{
    for (QAction *a : menu.actions()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

QMenu *menuOf(QMainWindow &frame, const QString &title)
{
    for (QAction *a : frame.menuBar()->actions()) {
        if (a->text() == title)
            return a->menu();
    }
    return nullptr;
}

QImage argb(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A window the main window holds, of a class of its own.
class Formularz final : public Window {
public:
    Formularz() : Window(Size{300, 200}, "Formularz") {}
    std::string_view className() const override { return "FORMULARZ"; }
};

// A held window with two fields that counts the focus events addressed to
// the window itself.
class Kartoteka final : public Window {
public:
    explicit Kartoteka(std::string title) : Window(Size{300, 200}, std::move(title)) {}
    std::string_view className() const override { return "KARTOTEKA"; }
    bool init() override
    {
        first = make<PoleTekstowe>(drawingArea(), Point{10, 150}, Size{200, 20}, 30);
        second = make<PoleTekstowe>(drawingArea(), Point{10, 100}, Size{200, 20}, 30);
        return true;
    }
    bool handleEvent(int code, const EventParam &mp1, const EventParam &mp2) override
    {
        if (code == ev::kSetFocus)
            ++told;
        return Window::handleEvent(code, mp1, mp2);
    }
    PoleTekstowe *first = nullptr;
    PoleTekstowe *second = nullptr;
    int told = 0;
};

// A held window that builds its form as the record editors do: each field
// is created as it is made, before its panel has measured its content (a
// content taller than the panel, so that the panel scrolls); the label
// beside it is created with the window.
class PanelForm final : public Window {
public:
    PanelForm() : Window(Size{300, 200}, "Formularz z panelem") {}
    std::string_view className() const override { return "PANELFORM"; }
    bool init() override
    {
        panel = make<Panel>(drawingArea(), Point{10, 40}, Size{280, 100});
        label = make<Napis>(panel, Point{5, 150}, "Nazwisko", Size{80, 20});
        field = make<PoleTekstowe>(panel, Point{90, 150}, Size{150, 20}, 30);
        field->create();
        last = make<PoleTekstowe>(panel, Point{90, 10}, Size{150, 20}, 30);
        last->create();
        panel->arrange();
        return true;
    }
    Panel *panel = nullptr;
    Napis *label = nullptr;
    PoleTekstowe *field = nullptr;
    PoleTekstowe *last = nullptr;
};

class QtMainWindowTest : public oknotest::OknoFixture {
protected:
    void SetUp() override
    {
        OknoFixture::SetUp();
        auto frontEnd = std::make_unique<QtFrontEnd>();
        qt = frontEnd.get();
        gui().setFrontEnd(std::move(frontEnd));
        publicNames().addFunction("ZAPISZ", [this](const Args &a) {
            runs.push_back(a.empty() ? std::string() : a[0].asText());
            return Value(true);
        });
        opcje->set("interfejs", Value("MDI"));
        opcje->set("wielkoscPaskaNarzedzi", Value(1));
        opcje->set("uwzgledniajNiezaksiegowaneDokumenty", Value(true));
        catalogue({{"Moja firma", "ZAPISZ('firma')", "30", ""}, {"Moje stawki", "ZAPISZ('vat')", "122", ""}});
        store({"Moja firma", "Separator", "Moje stawki"});
        QFile notes(QString::fromStdString((dir / "dane/Notatki.txt").string()));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("Spotkanie z księgową w piątek");
    }

    // The main window as the start shows it, its toolbar built by the first refresh.
    std::shared_ptr<Okno> shownMainWindow()
    {
        auto w = mainWindow();
        w->Aktualizuj();
        QApplication::processEvents();
        STABLEEVENTS();
        return w;
    }
    QMainWindow *frameOf(Okno &w) { return qobject_cast<QMainWindow *>(qt->peer(w)->window()); }
    // Events settled twice over: an activation's focus events come in turns.
    static void settleTwice()
    {
        for (int i = 0; i < 2; ++i) {
            QApplication::processEvents();
            STABLEEVENTS();
        }
    }
    // A step of the user's and how many focus events each of two windows hears of it.
    struct ToldStep {
        const char *what;
        std::function<void()> act;
        int toldA;
        int toldB;
    };
    static void expectTold(std::span<const ToldStep> steps, Kartoteka &a, Kartoteka &b)
    {
        for (const ToldStep &step : steps) {
            SCOPED_TRACE(step.what);
            a.told = 0;
            b.told = 0;
            step.act();
            settleTwice();
            EXPECT_EQ(a.told, step.toldA);
            EXPECT_EQ(b.told, step.toldB);
        }
    }
    QWidget *toolbarOf(Okno &w) { return qt->peer(*w.oToolbar); }
    std::shared_ptr<Formularz> openHeld(Point pos)
    {
        auto form = gui().open<Formularz>();
        form->setPos(pos);
        form->show();
        return form;
    }
    // The sub-window holding the window, or holding the frame that scrolls
    // a window larger than the drawing area.
    QMdiSubWindow *subWindowOf(Window &w)
    {
        for (QWidget *up = qt->peer(w)->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
            if (auto *sub = qobject_cast<QMdiSubWindow *>(up))
                return sub;
        }
        return nullptr;
    }
    // That frame, when the sub-window holds one.
    QScrollArea *scrollingFrameOf(Window &w)
    {
        QMdiSubWindow *sub = subWindowOf(w);
        auto *frame = sub ? qobject_cast<QScrollArea *>(sub->widget()) : nullptr;
        return frame && frame->widget() == qt->peer(w) ? frame : nullptr;
    }
    // The menu item chosen as the user chooses it, and its event handled.
    void choose(QMainWindow &frame, const QString &menu, const QString &item)
    {
        QMenu *m = menuOf(frame, menu);
        ASSERT_NE(m, nullptr) << menu.toStdString();
        QAction *a = actionOf(*m, item);
        ASSERT_NE(a, nullptr) << item.toStdString();
        ASSERT_TRUE(a->isEnabled()) << item.toStdString();
        a->trigger();
        QApplication::processEvents();
        STABLEEVENTS();
    }

    QtFrontEnd *qt = nullptr;
    std::vector<std::string> runs;
};

TEST_F(QtMainWindowTest, TheMainWindowShowsItsMenusToolbarAndIndicators)
{
    auto w = shownMainWindow();
    QMainWindow *frame = frameOf(*w);
    ASSERT_NE(frame, nullptr) << "the menu bar needs a frame that holds it";
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), "Vintrel  dla firmy Firma Testowa");

    // The menu bar: the three menus, their items, disabled items disabled.
    QStringList titles;
    for (QAction *a : frame->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({"&Program", "&Okna", "Pomo&c"}));
    // The keys shown after a tab are the items' shortcuts.
    QMenu *program = menuOf(*frame, "&Program");
    EXPECT_EQ(actionTexts(*program), QStringList({"&Opcje", "&Notatki", "-", "&Zakończ"}));
    EXPECT_EQ(actionOf(*program, "&Opcje")->shortcut(), QKeySequence("Ctrl+Shift+O"));
    EXPECT_EQ(actionOf(*program, "&Notatki")->shortcut(), QKeySequence("Ctrl+N"));
    QMenu *windows = menuOf(*frame, "&Okna");
    EXPECT_EQ(actionTexts(*windows),
              QStringList({"&Kaskaduj", "&Ułóż obok siebie", "&Minimalizuj wszystkie okna",
                           "&Zamknij wszystkie okna", "-"}));
    for (QAction *a : windows->actions())
        EXPECT_FALSE(a->isEnabled() && !a->isSeparator()) << a->text().toStdString();
    QMenu *help = menuOf(*frame, "Pomo&c");
    EXPECT_EQ(actionTexts(*help).size(), 12);
    EXPECT_EQ(actionTexts(*help)[6], "&Zelvora \"Vintrel\" w Internecie");
    EXPECT_TRUE(actionOf(*help, "Internetowa &aktualizacja aplikacji")->isEnabled());
    w->MenuOkno->setItemEnabled(1, true);
    EXPECT_TRUE(actionOf(*windows, "&Kaskaduj")->isEnabled()) << "the item's state follows its object";

    // The toolbar: the band along the top, the drawing area below it.
    QWidget *toolbar = toolbarOf(*w);
    ASSERT_NE(toolbar, nullptr);
    // The window holding the others opens as big as the screen lets it.
    EXPECT_GT(qt->peer(*w)->width(), 1024);
    EXPECT_EQ(toolbar->geometry(), QRect(0, 0, qt->peer(*w)->width(), 32));
    QMdiArea *area = qt->windowArea(*w);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->geometry().top(), 32);
    EXPECT_EQ(area->geometry().bottom(), qt->peer(*w)->height() - 1);

    const std::string periodHint = "Naciśnij jeśli chcesz zmienić okres księgowy";
    const std::string toggleHint = "Naciśnij jeśli chcesz zmienić, które dokumenty są uwzględniane";
    EXPECT_EQ(shownItems(*toolbar),
              (std::vector<std::string>{
                  "Moja firma", "|", "Moje stawki", "|", "Dodaj nową funkcję", periodHint, "Paź '24", "|",
                  "Naciśnij jeśli chcesz zmienić domyślny magazyn", "|",
                  "Naciśnij jeśli chcesz zmienić ewidencję", "|", toggleHint, "+", toggleHint, "!", "|",
                  "Naciśnij jeśli chcesz edytować notatki firmy", "Spotkanie z ksi..."}));
    // Side by side, nothing overlapping, all on the band; labels as wide as their text.
    std::vector<QWidget *> items = byX(*toolbar);
    for (std::size_t i = 1; i < items.size(); ++i)
        EXPECT_LE(items[i - 1]->geometry().right(), items[i]->x()) << i;
    EXPECT_LE(items.back()->geometry().right(), toolbar->width());
    auto *period = qobject_cast<QLabel *>(items[6]);
    ASSERT_NE(period, nullptr);
    EXPECT_LT(period->width(), 120) << "a label sizes itself to its text";
    EXPECT_GE(period->width(), period->fontMetrics().horizontalAdvance(period->text()));
    auto *mark = qobject_cast<QLabel *>(items[15]);
    EXPECT_TRUE(mark->font().bold());
    EXPECT_EQ(mark->palette().color(QPalette::WindowText), QColor(255, 0, 255));

    // Pictures from the small set by the functions' numbers.
    qt::IconSet icons;
    auto *first = qobject_cast<QToolButton *>(items[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->iconSize(), QSize(16, 16));
    EXPECT_EQ(argb(first->icon().pixmap(16)), argb(icons.picture(30, qt::IconSize::Small)));
    auto *edit = qobject_cast<QToolButton *>(items[4]);
    EXPECT_EQ(edit->width(), 16) << "the edit button is half a button wide";

    // Pressing a configured button runs its function.
    first->click();
    QApplication::processEvents();
    STABLEEVENTS();
    EXPECT_EQ(runs, std::vector<std::string>{"firma"});

    // Switching the unposted documents off takes their marks off the band.
    w->zmienUwzglednienieDokumentow();
    QApplication::processEvents();
    std::vector<std::string> after = shownItems(*toolbar);
    EXPECT_EQ(std::count(after.begin(), after.end(), toggleHint), 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), "+"), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), "!"), 0);

    // The picture a person would see, with the marks back (after the notice
    // that switching them on shows).
    whenModalShows([](QWidget &box) { static_cast<QDialog &>(box).accept(); });
    w->zmienUwzglednienieDokumentow();
    QApplication::processEvents();
    QImage image = frame->grab().toImage();
    EXPECT_EQ(image.width(), qt->peer(*w)->width());
    EXPECT_GT(image.height(), 768) << "the menu bar stands above the window's area";
    QString path = QDir(ZV_BINARY_DIR).filePath("qt-main-window.png");
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

TEST_F(QtMainWindowTest, TheToolbarSizeChoosesTheIconSetAndLook)
{
    struct Case {
        const char *size;
        int pixels;
        bool flat;
    };
    for (const Case &c : {Case{"1", 16, true}, Case{"1.5", 32, false}, Case{"2", 32, true}}) {
        SCOPED_TRACE(c.size);
        opcje->set("wielkoscPaskaNarzedzi", Value(*Decimal::parse(c.size)));
        auto w = shownMainWindow();
        QWidget *toolbar = toolbarOf(*w);
        ASSERT_NE(toolbar, nullptr);
        auto *first = qobject_cast<QToolButton *>(byX(*toolbar).front());
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->toolTip(), "Moja firma");
        EXPECT_EQ(first->iconSize(), QSize(c.pixels, c.pixels));
        EXPECT_EQ(argb(first->icon().pixmap(c.pixels)),
                  argb(qt->icons().picture(30, c.pixels == 16 ? qt::IconSize::Small : qt::IconSize::Large)));
        EXPECT_EQ(first->autoRaise(), c.flat);
        w->Destroy();
    }
}

TEST_F(QtMainWindowTest, TheDarkSchemeDarkensTheMenusAndWhitensTheIndicators)
{
    opcje->set("darkMode", Value(true));
    auto w = shownMainWindow();
    QMainWindow *frame = frameOf(*w);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->menuBar()->palette().color(QPalette::Window), QColor(45, 45, 45));
    EXPECT_EQ(menuOf(*frame, "&Program")->palette().color(QPalette::WindowText), QColor(Qt::white));
    std::vector<QWidget *> items = byX(*toolbarOf(*w));
    auto *period = qobject_cast<QLabel *>(items[6]);
    ASSERT_NE(period, nullptr);
    EXPECT_EQ(period->text(), "Paź '24");
    EXPECT_EQ(period->palette().color(QPalette::WindowText), QColor(Qt::white));
}

TEST_F(QtMainWindowTest, MenuItemsPostTheirChoiceToTheMenu)
{
    auto w = shownMainWindow();
    QMainWindow *frame = frameOf(*w);
    ASSERT_NE(frame, nullptr);
    QAction *quit = actionOf(*menuOf(*frame, "&Program"), "&Zakończ");
    ASSERT_NE(quit, nullptr);
    quit->trigger();
    QApplication::processEvents();

    Event e;
    ASSERT_TRUE(gui().fetch(e, false));
    EXPECT_EQ(e.code, ev::kItemSelected);
    EXPECT_EQ(e.target, w->menuBar()->menu("~Program")->id());
    EXPECT_EQ(e.mp1.toNumber(), 4);
    gui().dispatch(e);
    ASSERT_TRUE(gui().fetch(e, false)) << "ending the program is the main window's own event";
    EXPECT_EQ(e.code, ev::kUserQuit);
    EXPECT_EQ(e.target, w->id());

    // Closing the frame is the main window's decision too.
    frame->close();
    EXPECT_TRUE(frame->isVisible());
    ASSERT_TRUE(gui().fetch(e, false));
    EXPECT_EQ(e.code, ev::kClose);
    EXPECT_EQ(e.target, w->id());
}

TEST_F(QtMainWindowTest, TheWindowMenuArrangesTheSubWindows)
{
    auto w = shownMainWindow();
    QMainWindow *frame = frameOf(*w);
    for (int n = 1; n <= 3; ++n)
        w->MenuOkno->setItemEnabled(n, true);
    auto a = openHeld({0, 0});
    auto b = openHeld({0, 0});
    QMdiSubWindow *subA = subWindowOf(*a);
    QMdiSubWindow *subB = subWindowOf(*b);
    ASSERT_NE(subA, nullptr);
    ASSERT_NE(subB, nullptr);
    QMdiArea *area = qt->windowArea(*w);
    const int space = area->viewport()->height();
    auto shownAt = [&](QMdiSubWindow *sub) { return Point{sub->x(), space - sub->y() - sub->height()}; };

    choose(*frame, "&Okna", "&Kaskaduj");
    EXPECT_EQ(subA->pos(), QPoint(0, 0));
    EXPECT_EQ(subB->pos(), QPoint(25, 25));
    EXPECT_EQ(subB->size(), subA->size()) << "a cascade keeps the windows' sizes";
    EXPECT_EQ(a->currentPos(), shownAt(subA)) << "the windows learn where they went";
    EXPECT_EQ(b->currentPos(), shownAt(subB));

    choose(*frame, "&Okna", "&Ułóż obok siebie");
    EXPECT_FALSE(subA->geometry().intersects(subB->geometry()));
    EXPECT_EQ(a->currentPos(), shownAt(subA));
    EXPECT_EQ(b->currentPos(), shownAt(subB));
    QWidget *peerA = qt->peer(*a);
    EXPECT_EQ(a->currentSize(), (Size{peerA->width(), peerA->height()})) << "and their new sizes";

    choose(*frame, "&Okna", "&Minimalizuj wszystkie okna");
    EXPECT_TRUE(subA->isMinimized());
    EXPECT_TRUE(subB->isMinimized());
    // Switching to a minimised window brings it back.
    EXPECT_FALSE(w->Przelacz("FORMULARZ"));
    EXPECT_FALSE(subA->isMinimized());
    EXPECT_EQ(area->activeSubWindow(), subA);
}

// Windows opened in the middle of the area, without a place of their own
// or centred by the program (the start's notices, say), do not hide one
// another: each stands a cascade step below and right of the one at its
// place. A window that the program puts elsewhere keeps its place.
TEST_F(QtMainWindowTest, WindowsOpenedInTheMiddleCascade)
{
    auto w = shownMainWindow();
    const Size area = w->drawingAreaCurrentSize();
    const Point centred{(area.width - 300) / 2, (area.height - 200) / 2};
    for (Point place : {Point{}, centred}) {
        SCOPED_TRACE(place.x);
        std::vector<std::shared_ptr<Formularz>> opened;
        for (int n = 0; n < 3; ++n)
            opened.push_back(openHeld(place));
        QApplication::processEvents();
        STABLEEVENTS();
        const QPoint first = subWindowOf(*opened[0])->pos();
        EXPECT_EQ(subWindowOf(*opened[1])->pos(), first + QPoint(25, 25));
        EXPECT_EQ(subWindowOf(*opened[2])->pos(), first + QPoint(50, 50));
        const int space = qt->windowArea(*w)->viewport()->height();
        QMdiSubWindow *last = subWindowOf(*opened[2]);
        EXPECT_EQ(opened[2]->currentPos(), (Point{last->x(), space - last->y() - last->height()}))
            << "the window learns where it went";
        for (auto &form : opened)
            form->destroy();
    }
    auto placed = openHeld({10, 200});
    auto again = openHeld({10, 200});
    QApplication::processEvents();
    STABLEEVENTS();
    EXPECT_EQ(subWindowOf(*again)->pos(), subWindowOf(*placed)->pos()) << "a place elsewhere is kept";
}

TEST_F(QtMainWindowTest, WindowsMovedOrResizedByTheUserKeepTheirNewPlace)
{
    auto w = shownMainWindow();
    auto form = openHeld({10, 10});
    QMdiSubWindow *sub = subWindowOf(*form);
    ASSERT_NE(sub, nullptr);
    const int space = qt->windowArea(*w)->viewport()->height();

    sub->move(120, 40);
    sub->resize(sub->width() + 50, sub->height() + 30);
    QApplication::processEvents();
    STABLEEVENTS();
    EXPECT_EQ(form->currentPos(), (Point{120, space - 40 - sub->height()}));
    EXPECT_EQ(form->currentSize(), (Size{350, 230}));
    EXPECT_EQ(form->drawingAreaCurrentSize(), (Size{350, 230}));
}

// A window resized at its lower-right corner (or moved, then resized) keeps
// its top-left corner where the user left it; only its lower-left corner,
// the window's place, moves.
TEST_F(QtMainWindowTest, AWindowResizedByTheUserKeepsItsTopLeftCorner)
{
    struct Case {
        QPoint movedTo; // (-1, -1): not moved
        QSize grownBy;
    };
    const Case cases[] = {{{-1, -1}, {60, 40}}, {{-1, -1}, {40, 0}}, {{100, 30}, {50, 30}}};
    auto w = shownMainWindow();
    const int space = qt->windowArea(*w)->viewport()->height();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.grownBy.width());
        // Low enough in the area that the grown window still fits below it.
        auto form = openHeld({10, 200});
        QMdiSubWindow *sub = subWindowOf(*form);
        ASSERT_NE(sub, nullptr);
        if (c.movedTo.x() >= 0)
            sub->move(c.movedTo);
        const QPoint topLeft = sub->pos();
        const QSize size = sub->size() + c.grownBy;
        sub->resize(size);
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            STABLEEVENTS();
        }
        EXPECT_EQ(sub->pos(), topLeft);
        EXPECT_EQ(sub->size(), size);
        EXPECT_EQ(form->currentPos(), (Point{topLeft.x(), space - topLeft.y() - size.height()}));
        QWidget *peer = qt->peer(*form);
        EXPECT_EQ(form->currentSize(), (Size{peer->width(), peer->height()}));
        form->destroy();
    }
}

// A sub-window the user opens (from the side panel, say) or brings to the
// front takes the keyboard focus, though its form sets none: its first
// widget, or the one that had the focus when the user left it.
TEST_F(QtMainWindowTest, AnOpenedOrChosenSubWindowTakesTheKeyboardFocus)
{
    auto w = shownMainWindow();
    QMainWindow *frame = frameOf(*w);
    QApplication::setActiveWindow(frame);
    frame->setFocus();
    auto withButtons = [&] {
        auto form = openHeld({10, 200});
        make<PrzyciskZIkona>(form->drawingArea(), Point{10, 40}, Size{100, 25}, "Dalej", 0)->create();
        make<PrzyciskZIkona>(form->drawingArea(), Point{120, 40}, Size{100, 25}, "Anuluj", 0)->create();
        form->show();
        QApplication::processEvents();
        STABLEEVENTS();
        return form;
    };
    auto focusedIn = [&](Window &form) -> std::string {
        QWidget *focused = QApplication::focusWidget();
        auto *button = qobject_cast<QPushButton *>(focused);
        return button && qt->peer(form)->isAncestorOf(button) ? button->text().toStdString() : "elsewhere";
    };
    auto first = withButtons();
    EXPECT_EQ(focusedIn(*first), "Dalej") << "opened";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focusedIn(*first), "Anuluj") << "Tab walks the window's own widgets";
    auto second = withButtons();
    EXPECT_EQ(focusedIn(*second), "Dalej") << "opened over another";
    // Chosen again (the window menu): where the user left it.
    first->setFocus();
    QApplication::processEvents();
    STABLEEVENTS();
    EXPECT_EQ(focusedIn(*first), "Anuluj") << "chosen";
}

// A sub-window the user brings forward hears of it once, as the window
// getting the focus (what a window re-reads or re-checks then hangs on it):
// clicked into, chosen in the window menu, back in front after a message box
// over it or after the window above it closed. Moving between its own fields
// tells it nothing.
TEST_F(QtMainWindowTest, ASubWindowBroughtForwardIsToldOnce)
{
    auto w = shownMainWindow();
    QMainWindow *frame = frameOf(*w);
    QApplication::setActiveWindow(frame);
    auto open = [&](const std::string &title, Point pos) {
        auto held = gui().open<Kartoteka>(title);
        held->setPos(pos);
        held->show();
        held->setFocus();
        return held;
    };
    auto a = open("Pierwsza", {10, 200});
    auto b = open("Druga", {200, 10});
    settleTwice();
    auto click = [&](PoleTekstowe *field) {
        return [this, field] { QTest::mouseClick(qt->peer(*field), Qt::LeftButton); };
    };
    const ToldStep steps[] = {
        {"clicked into the other window", click(a->first), 1, 0},
        {"another field of the same window", click(a->second), 0, 0},
        {"the same field again", click(a->second), 0, 0},
        {"the window menu",
         [&] {
             QMenu *windows = menuOf(*frame, "&Okna");
             ASSERT_NE(windows, nullptr);
             QAction *item = actionOf(*windows, "&2 Druga");
             ASSERT_NE(item, nullptr);
             item->trigger();
         },
         0, 1},
        {"a message box over it closed",
         [&] {
             whenModalShows([](QWidget &box) { QTest::keyClick(&box, Qt::Key_Escape); });
             qt->show(Message{MessageKind::Notice, "Zapisano", "", {}, 0});
             // The desktop gives the main window back its place in front.
             QApplication::setActiveWindow(frame);
         },
         0, 1},
        {"the window above it closed", [&] { b->destroy(); }, 1, 0},
    };
    expectTold(steps, *a, *b);
}

// Windows of their own (separate windows without a main window to hold
// them, a modal editor over the main window) hear of being brought forward
// as sub-windows do: once per activation, not for moves between their
// fields.
TEST_F(QtMainWindowTest, AWindowOfItsOwnBroughtForwardIsToldOnce)
{
    auto open = [&](const std::string &title, bool modal) {
        auto own = gui().open<Kartoteka>(title);
        own->modal = modal;
        own->show();
        settleTwice();
        return own;
    };
    auto a = open("Pierwsza", false);
    auto b = open("Druga", false);
    ASSERT_TRUE(qt->peer(*a)->window() != qt->peer(*b)->window()) << "not windows of their own";
    // Brought forward as the desktop does it when clicked: the window is
    // activated, then the field under the pointer takes the focus.
    auto bringForward = [&](Kartoteka &own, PoleTekstowe *field) {
        return [this, &own, field] {
            QWidget *frame = qt->peer(own)->window();
            frame->activateWindow();
            QApplication::setActiveWindow(frame);
            QTest::mouseClick(qt->peer(*field), Qt::LeftButton);
        };
    };
    const ToldStep steps[] = {
        {"clicked into the other window", bringForward(*a, a->first), 1, 0},
        {"another field of the same window", [&] { QTest::mouseClick(qt->peer(*a->second), Qt::LeftButton); },
         0, 0},
        {"clicked into the second window", bringForward(*b, b->second), 0, 1},
        {"a message box over it closed",
         [&] {
             whenModalShows([](QWidget &box) { QTest::keyClick(&box, Qt::Key_Escape); });
             qt->show(Message{MessageKind::Notice, "Zapisano", "", {}, 0});
             QApplication::setActiveWindow(qt->peer(*b)->window());
         },
         0, 1},
        {"the same window again", bringForward(*b, b->second), 0, 0},
    };
    expectTold(steps, *a, *b);
    a->destroy();
    b->destroy();
    settleTwice();

    // A modal editor over the main window: told when back in front after a
    // box over it.
    auto w = shownMainWindow();
    QApplication::setActiveWindow(frameOf(*w));
    auto editor = open("Edycja", true);
    ASSERT_EQ(subWindowOf(*editor), nullptr);
    bringForward(*editor, editor->first)();
    settleTwice();
    editor->told = 0;
    whenModalShows([](QWidget &box) { QTest::keyClick(&box, Qt::Key_Escape); });
    qt->show(Message{MessageKind::Notice, "Zapisano", "", {}, 0});
    QApplication::setActiveWindow(qt->peer(*editor)->window());
    settleTwice();
    EXPECT_EQ(editor->told, 1);
    editor->destroy();
    settleTwice();
}

// The keys of a desktop program in a sub-window: Enter and Space press the
// focused button, Esc closes the window as its close box would (through the
// window's own close, which may ask about unsaved changes). Esc in the main
// window closes nothing.
TEST_F(QtMainWindowTest, EnterAndSpacePressTheFocusedButtonAndEscClosesTheSubWindow)
{
    auto w = shownMainWindow();
    QMainWindow *frame = frameOf(*w);
    QApplication::setActiveWindow(frame);
    struct Case {
        Qt::Key key;
        const char *focused;
        bool ownClose; // the window decides on closing itself
        std::vector<std::string> pressed;
        int closeAsked;
        bool closed;
    };
    const Case cases[] = {
        {Qt::Key_Return, "Anuluj", true, {"Anuluj"}, 0, false},
        {Qt::Key_Enter, "Dalej", true, {"Dalej"}, 0, false},
        {Qt::Key_Space, "Anuluj", true, {"Anuluj"}, 0, false},
        {Qt::Key_Escape, "Dalej", true, {}, 1, false},
        {Qt::Key_Escape, "Dalej", false, {}, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.focused) + " " + std::to_string(c.key));
        std::vector<std::string> pressed;
        int closeAsked = 0;
        auto form = openHeld({10, 200});
        if (c.ownClose)
            form->close = [&closeAsked] { ++closeAsked; };
        Widget *focused = nullptr;
        for (const char *caption : {"Dalej", "Anuluj"}) {
            auto *button = make<PrzyciskZIkona>(form->drawingArea(), Point{caption[0] == 'D' ? 10 : 120, 40},
                                                Size{100, 25}, caption, 0);
            button->activate = [&pressed](const EventParam &, const EventParam &, PrzyciskZIkona &b) {
                pressed.push_back(b.caption());
            };
            button->create();
            if (std::string(caption) == c.focused)
                focused = button;
        }
        form->show();
        QApplication::processEvents();
        STABLEEVENTS();
        qt->peer(*focused)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(qt->peer(*focused), c.key);
        for (int i = 0; i < 2; ++i) {
            QApplication::processEvents();
            STABLEEVENTS();
        }
        EXPECT_EQ(pressed, c.pressed);
        EXPECT_EQ(closeAsked, c.closeAsked);
        EXPECT_EQ(form->isDestroyed(), c.closed);
        form->close = nullptr;
        form->destroy();
        QApplication::processEvents();
        STABLEEVENTS();
    }
    QTest::keyClick(frame, Qt::Key_Escape);
    QApplication::processEvents();
    STABLEEVENTS();
    EXPECT_EQ(w->status(), 1) << "Esc in the main window closes nothing";
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the pages of the focused window's tabs
// (a tab taken out of the group is passed over, the last page turns to the
// first); the focus stays in the window that was in front.
TEST_F(QtMainWindowTest, CtrlTabTurnsTheTabsOfTheWindowInFront)
{
    auto w = shownMainWindow();
    QApplication::setActiveWindow(frameOf(*w));
    auto other = openHeld({10, 10});
    auto form = openHeld({10, 200});
    auto *tabs = make<GrupaZakladek>(form->drawingArea(), Point{5, 5}, Point{5, 5});
    std::vector<Widget *> fields;
    for (const char *caption : {"Ogólne", "Ukryta", "Adres", "Inne"})
        fields.push_back(make<PoleTekstowe>(tabs->dodaj(caption), Point{10, 100}, Size{100, 20}, 10));
    tabs->ukryj(2);
    tabs->create();
    form->show();
    QApplication::processEvents();
    STABLEEVENTS();
    QMdiSubWindow *sub = subWindowOf(*form);
    qt->peer(*fields[0])->setFocus(Qt::TabFocusReason);
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int active;
    };
    const Step steps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 3},
        {Qt::Key_Tab, Qt::ControlModifier, 4},
        {Qt::Key_Tab, Qt::ControlModifier, 1},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 4},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 3},
    };
    int n = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(++n);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        QApplication::processEvents();
        STABLEEVENTS();
        EXPECT_EQ(tabs->active(), step.active);
        EXPECT_EQ(qt->windowArea(*w)->activeSubWindow(), sub) << "the window in front stays in front";
        EXPECT_TRUE(qt->peer(*form)->isAncestorOf(QApplication::focusWidget()));
    }
    form->destroy();
    other->destroy();
}

// A click on a tab of a window larger than the drawing area, scrolled to
// one side: the focus goes to the tabs (not on to the window's OK, which a
// Space would then press), and the view stays where the user had it.
TEST_F(QtMainWindowTest, AClickOnATabKeepsTheFocusAndTheViewInPlace)
{
    auto w = shownMainWindow();
    QApplication::setActiveWindow(frameOf(*w));
    QMdiArea *area = qt->windowArea(*w);
    ASSERT_NE(area, nullptr);
    const QSize view = area->viewport()->size();
    auto form = gui().open<Window>(Size{view.width() + 300, view.height() + 200}, "Szeroki formularz");
    form->create();
    auto *tabs = make<GrupaZakladek>(form->drawingArea(), Point{5, 45}, Point{5, 5});
    std::vector<Widget *> fields;
    for (const char *caption : {"Ogólne", "Adres"})
        fields.push_back(make<PoleTekstowe>(tabs->dodaj(caption), Point{10, 100}, Size{100, 20}, 10));
    auto *ok = make<PrzyciskZIkona>(form->drawingArea(), Point{10, 10}, Size{100, 25}, "OK", 9);
    tabs->create();
    ok->create();
    form->show();
    QApplication::processEvents();
    STABLEEVENTS();
    qt->peer(*fields[0])->setFocus(Qt::TabFocusReason);
    // The sub-window lies in the area; its frame scrolls the form.
    QScrollArea *scrolling = scrollingFrameOf(*form);
    ASSERT_NE(scrolling, nullptr);
    QScrollBar *across = scrolling->horizontalScrollBar();
    across->setValue(40);
    QApplication::processEvents();
    STABLEEVENTS();
    auto *bar = qt->peer(*tabs)->findChild<QTabBar *>("tabs", Qt::FindDirectChildrenOnly);
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    QApplication::processEvents();
    STABLEEVENTS();
    EXPECT_EQ(tabs->active(), 2);
    EXPECT_EQ(QApplication::focusWidget(), bar);
    EXPECT_NE(QApplication::focusWidget(), qt->peer(*ok));
    EXPECT_EQ(across->value(), 40) << "the view moved";
    form->destroy();
}

// The toolbar's buttons are reached by Tab from the main window and pressed
// by Enter or Space, as by a click.
TEST_F(QtMainWindowTest, TheToolbarsButtonsAreReachedAndPressedByKeys)
{
    auto w = shownMainWindow();
    QMainWindow *frame = frameOf(*w);
    QApplication::setActiveWindow(frame);
    frame->setFocus();
    QToolButton *reached = nullptr;
    for (int n = 0; n < 60 && !reached; ++n) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame, Qt::Key_Tab);
        auto *button = qobject_cast<QToolButton *>(QApplication::focusWidget());
        if (button && toolbarOf(*w)->isAncestorOf(button) && button->toolTip() == "Moja firma")
            reached = button;
    }
    ASSERT_NE(reached, nullptr) << "Tab does not reach the toolbar's buttons";
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        QTest::keyClick(reached, key);
        for (int i = 0; i < 2; ++i) {
            QApplication::processEvents();
            STABLEEVENTS();
        }
    }
    EXPECT_EQ(runs, (std::vector<std::string>{"firma", "firma"}));
}

// A form laid out for its size keeps to the window's top-left corner when
// the user makes the window larger: the extra room goes to the right and
// the bottom, with no empty band above the form. So does a tab page that
// grows with a window that refits its tab group when resized.
TEST_F(QtMainWindowTest, AFormKeepsToTheTopLeftCornerOfAWindowMadeLarger)
{
    auto w = shownMainWindow();
    for (const bool tabs : {false, true}) {
        SCOPED_TRACE(tabs ? "on a tab page" : "in the drawing area");
        auto form = gui().open<Formularz>();
        form->setPos({10, 200});
        Widget *holder = form->drawingArea();
        if (tabs) {
            auto *group = make<GrupaZakladek>(holder, Point{5, 5}, Point{5, 5});
            holder = group->dodaj("Ogólne");
            form->resize = [group] { group->dostosuj(); };
        }
        auto *field = make<PoleTekstowe>(holder, Point{10, 120}, Size{100, 20}, 10);
        form->show();
        QApplication::processEvents();
        STABLEEVENTS();
        QWidget *peer = qt->peer(*form);
        const QPoint before = qt->peer(*field)->mapTo(peer, QPoint(0, 0));
        QMdiSubWindow *sub = subWindowOf(*form);
        sub->resize(sub->size() + QSize(60, 80));
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            STABLEEVENTS();
        }
        ASSERT_EQ(form->currentSize(), (Size{360, 280}));
        EXPECT_EQ(qt->peer(*field)->mapTo(peer, QPoint(0, 0)), before);
        form->destroy();
    }
}

// A form made wider grows across with its window up to a readable width:
// a panel on a tab page reaching its right edge widens, and so does the
// frame in it and the frame's wide field; a narrow field stays. Past 1000
// pixels the extra room stays empty.
TEST_F(QtMainWindowTest, AFormGrowsAcrossWithItsWindowUpToAReadableWidth)
{
    auto w = shownMainWindow();
    auto form = gui().open<Formularz>();
    form->setPos({10, 200});
    auto *group = make<GrupaZakladek>(form->drawingArea(), Point{5, 5}, Point{5, 5});
    Widget *page = group->dodaj("Ogólne");
    form->resize = [group] { group->dostosuj(); };
    auto *panel = make<Panel>(page, Point{5, 5}, Size{270, 140});
    auto *frame = make<RamkaGrupujaca>(panel, Point{10, 10}, Size{250, 120}, "Ramka");
    auto *wide = make<PoleTekstowe>(frame, Point{10, 80}, Size{230, 20}, 50);
    auto *narrow = make<PoleTekstowe>(frame, Point{10, 50}, Size{60, 20}, 5);
    panel->arrange();
    form->show();
    QApplication::processEvents();
    STABLEEVENTS();
    const int wideBefore = qt->peer(*wide)->width(), narrowBefore = qt->peer(*narrow)->width();
    ASSERT_EQ(wideBefore, 230);
    // The page the panel stands on grows with the window; what it holds
    // grows by as much, until the page is 1000 pixels wide.
    const int pageBefore = qt->peer(*page)->width();
    QMdiSubWindow *sub = subWindowOf(*form);
    const struct {
        int wider;
        int grown;
    } cases[] = {{200, 200}, {0, 0}, {2000, 1000 - pageBefore}};
    const QSize designed = sub->size();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.wider);
        sub->resize(designed + QSize(c.wider, 0));
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            STABLEEVENTS();
        }
        if (form->currentSize().width < 300 + c.wider)
            GTEST_SKIP() << "the screen is too small for a window " << c.wider << " pixels wider";
        EXPECT_EQ(qt->peer(*wide)->width(), wideBefore + c.grown);
        EXPECT_EQ(qt->peer(*narrow)->width(), narrowBefore);
    }
    form->destroy();
}

// A window's form stands where it was laid out: the user cannot make the
// window smaller than that (nothing would be hidden), only larger.
TEST_F(QtMainWindowTest, ASubWindowCannotBeMadeSmallerThanItsForm)
{
    struct Case {
        QSize change;
        QSize expected; // the window's size afterwards
    };
    const Case cases[] = {
        {{-120, -80}, {300, 200}}, {{-50, 0}, {300, 200}}, {{0, -10}, {300, 200}}, {{40, 20}, {340, 220}}};
    auto w = shownMainWindow();
    for (const Case &c : cases) {
        auto form = openHeld({10, 200});
        QMdiSubWindow *sub = subWindowOf(*form);
        ASSERT_NE(sub, nullptr);
        ASSERT_EQ(form->currentSize(), (Size{300, 200}));
        sub->resize(sub->size() + c.change);
        QApplication::processEvents();
        STABLEEVENTS();
        EXPECT_EQ(qt->peer(*form)->size(), c.expected) << c.change.width() << "," << c.change.height();
        EXPECT_EQ(form->currentSize(), (Size{c.expected.width(), c.expected.height()}));
        form->destroy();
    }
}

TEST_F(QtMainWindowTest, KeysReachTheProgramFromTheMainWindowAndItsMenus)
{
    auto w = shownMainWindow();
    QMainWindow *frame = frameOf(*w);
    QApplication::setActiveWindow(frame);
    frame->setFocus();
    auto drain = [] {
        std::vector<Event> events;
        Event e;
        while (gui().fetch(e, false))
            events.push_back(e);
        return events;
    };
    drain();
    // A function key with no sub-window in front reaches the main window.
    QTest::keyClick(frame, Qt::Key_F5);
    std::vector<Event> events = drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, ev::kKeyboard);
    EXPECT_EQ(events[0].mp1.toNumber(), keys::kF5);
    EXPECT_EQ(events[0].target, w->id());
    // The key a menu shows chooses its item.
    QTest::keyClick(frame, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    events = drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, ev::kItemSelected);
    EXPECT_EQ(events[0].mp1.toNumber(), 1);
    EXPECT_EQ(events[0].target, w->menuBar()->menu("~Program")->id());
}

TEST_F(QtMainWindowTest, TheWindowMenuFollowsTheOpenWindows)
{
    auto w = shownMainWindow();
    QMenu *windows = menuOf(*frameOf(*w), "&Okna");
    ASSERT_NE(windows, nullptr);
    auto form = openHeld({10, 10});
    QApplication::processEvents();
    STABLEEVENTS();
    EXPECT_TRUE(actionOf(*windows, "&Kaskaduj")->isEnabled());
    EXPECT_TRUE(actionOf(*windows, "&Zamknij wszystkie okna")->isEnabled());
    EXPECT_EQ(actionTexts(*windows).last(), "&1 Formularz");
    form->destroy();
    QApplication::processEvents();
    STABLEEVENTS();
    EXPECT_FALSE(actionOf(*windows, "&Kaskaduj")->isEnabled());
    EXPECT_EQ(actionTexts(*windows).last(), "-");
}

// A window larger than the drawing area, held as a sub-window, is as large
// as the area lets it and scrolls its form in its frame; held as a tab, it
// fills the tab from the area's top-left corner and the area's scroll bars
// reach the rest of it. Either way the rest is reached (its last field), and
// the focus moving to a field out of sight brings the field into sight.
// Scrolling moves no window's place. A window that fits shows no scroll
// bars, and once the large one is closed the area has nothing to scroll.
TEST_F(QtMainWindowTest, AWindowLargerThanTheDrawingAreaIsReachedWhole)
{
    struct Hosting {
        const char *interfejs;
        QMdiArea::ViewMode mode;
    };
    for (const Hosting &hosting :
         {Hosting{"MDI", QMdiArea::SubWindowView}, Hosting{"TDI", QMdiArea::TabbedView}}) {
        SCOPED_TRACE(hosting.interfejs);
        const bool subWindow = hosting.mode == QMdiArea::SubWindowView;
        opcje->set("interfejs", Value(hosting.interfejs));
        auto w = shownMainWindow();
        QApplication::setActiveWindow(frameOf(*w));
        QMdiArea *area = qt->windowArea(*w);
        ASSERT_NE(area, nullptr);
        ASSERT_EQ(area->viewMode(), hosting.mode);
        QScrollBar *across = area->horizontalScrollBar(), *down = area->verticalScrollBar();
        auto settle = [] {
            QApplication::processEvents();
            STABLEEVENTS();
        };
        // A window that fits, at a place of its own.
        auto small = gui().open<Window>(Size{300, 200}, "Mały formularz");
        small->setPos({40, 30});
        small->show();
        settle();
        EXPECT_FALSE(across->isVisible());
        EXPECT_FALSE(down->isVisible());
        EXPECT_EQ(scrollingFrameOf(*small), nullptr) << "a window that fits is held as it is";
        EXPECT_EQ(small->currentPos(), (Point{40, 30}));
        small->destroy();
        settle();

        const QSize view = area->viewport()->size();
        const Size designed{view.width() + 300, view.height() + 200};
        auto form = gui().open<Window>(designed, "Szeroki formularz");
        form->create();
        auto *first = make<PoleTekstowe>(form->drawingArea(), Point{10, view.height() + 150}, Size{100, 22});
        auto *last = make<PoleTekstowe>(form->drawingArea(), Point{view.width() + 180, 10}, Size{100, 22});
        first->create();
        last->create();
        form->show();
        settle();
        QMdiSubWindow *sub = subWindowOf(*form);
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->pos(), QPoint(0, 0)) << "its top-left part in sight";
        const Point place = form->currentPos();
        QScrollArea *scrolling = scrollingFrameOf(*form);
        ASSERT_EQ(scrolling != nullptr, subWindow);
        if (subWindow) {
            EXPECT_TRUE(area->viewport()->rect().contains(sub->geometry()))
                << "the sub-window reaches past the area";
            EXPECT_EQ(form->currentSize(), designed) << "the form keeps its size";
            across = scrolling->horizontalScrollBar();
            down = scrolling->verticalScrollBar();
        }
        EXPECT_TRUE(across->isVisible());
        EXPECT_TRUE(down->isVisible());
        EXPECT_EQ(area->horizontalScrollBar()->isVisible(), !subWindow);
        EXPECT_EQ(area->verticalScrollBar()->isVisible(), !subWindow);
        // Scrolled to the end: the right and bottom edges of the form (of the
        // tab) in sight.
        QWidget *scrolled = subWindow ? scrolling->viewport() : area->viewport();
        QWidget *reached = subWindow ? qt->peer(*form) : sub;
        const QRect inSight = area->viewport()->rect();
        auto scrolledToTheEnd = [&](const char *when) {
            SCOPED_TRACE(when);
            across->setValue(across->maximum());
            down->setValue(down->maximum());
            settle();
            const QRect at(reached->mapTo(scrolled, QPoint(0, 0)), reached->size());
            EXPECT_EQ(at.right(), scrolled->rect().right());
            EXPECT_EQ(at.bottom(), scrolled->rect().bottom());
            EXPECT_EQ(form->currentPos(), place) << "scrolling moved the window";
        };
        scrolledToTheEnd("opened");
        // Tab and Shift+Tab between the fields at the two corners: the field
        // the focus reaches comes into sight.
        auto seen = [&](Widget &field) {
            QWidget *peer = qt->peer(field);
            QRect shown = peer->rect();
            for (QWidget *up = peer; up != area->viewport(); up = up->parentWidget())
                shown = shown.translated(up->pos()) & up->parentWidget()->rect();
            return peer->hasFocus() && shown.size() == peer->size() && inSight.contains(shown);
        };
        struct Step {
            Qt::KeyboardModifiers modifiers;
            Widget *field;
        };
        for (const Step &step :
             {Step{Qt::NoModifier, last}, Step{Qt::ShiftModifier, first}, Step{Qt::NoModifier, last}}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, step.modifiers);
            settle();
            EXPECT_TRUE(seen(*step.field)) << (step.field == first ? "first" : "last");
            EXPECT_EQ(form->currentPos(), place);
        }
        // Another window opened in front of it and closed again.
        auto other = gui().open<Window>(Size{300, 200}, "Mały formularz");
        other->show();
        settle();
        other->destroy();
        settle();
        scrolledToTheEnd("back in front");
        // Closed, the area has nothing to scroll.
        form->destroy();
        settle();
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(area->verticalScrollBar()->isVisible());
        w->destroy();
        settle();
    }
}

// A window that fits keeps no scroll bars once a window larger than the
// drawing area goes, closed or hidden by the program, scrolled or not: the
// scroll range is at once what the windows left need, and the one left is
// in sight whole.
TEST_F(QtMainWindowTest, ALargeWindowGoneLeavesTheScrollRangeTheOthersNeed)
{
    struct Case {
        const char *name;
        bool smallFirst; // the small window opened (at a place of its own) before the large one, else after
                         // it, centred
        bool scrolled;   // the area scrolled to its end while the large one shows
        bool hidden;     // the large one hidden, else closed
    };
    for (const Case &c : {Case{"closed, scrolled", true, true, false}, Case{"hidden", true, false, true},
                          Case{"hidden, scrolled", true, true, true},
                          Case{"opened after it, hidden, scrolled", false, true, true}}) {
        SCOPED_TRACE(c.name);
        auto w = shownMainWindow();
        QApplication::setActiveWindow(frameOf(*w));
        QMdiArea *area = qt->windowArea(*w);
        ASSERT_NE(area, nullptr);
        QScrollBar *across = area->horizontalScrollBar(), *down = area->verticalScrollBar();
        auto settle = [] {
            QApplication::processEvents();
            STABLEEVENTS();
        };
        const QSize view = area->viewport()->size();
        std::shared_ptr<Window> small, large;
        auto openSmall = [&] {
            small = gui().open<Window>(Size{300, 200}, "Mały formularz");
            if (c.smallFirst)
                small->setPos({40, 30});
            small->show();
            settle();
        };
        auto openLarge = [&] {
            large = gui().open<Window>(Size{view.width() + 300, view.height() + 200}, "Szeroki formularz");
            large->show();
            settle();
            // Fitted to the area; moved towards its edge by the user, it
            // stays whole in it.
            QMdiSubWindow *sub = subWindowOf(*large);
            sub->move(sub->x() + 200, sub->y());
            settle();
            if (c.scrolled) {
                across->setValue(across->maximum());
                down->setValue(down->maximum());
                settle();
            }
        };
        if (c.smallFirst) {
            openSmall();
            openLarge();
        } else {
            openLarge();
            openSmall();
        }
        QMdiSubWindow *smallSub = subWindowOf(*small);
        ASSERT_NE(smallSub, nullptr);
        if (c.hidden)
            large->hide();
        else
            large->destroy();
        settle();
        EXPECT_FALSE(across->isVisible()) << "range " << across->minimum() << ".." << across->maximum();
        EXPECT_FALSE(down->isVisible()) << "range " << down->minimum() << ".." << down->maximum();
        EXPECT_TRUE(area->viewport()->rect().contains(smallSub->geometry()))
            << "at " << smallSub->x() << ", " << smallSub->y();
        w->destroy();
        settle();
    }
}

// A question stands centred over the window that asks: the sub-window in
// front, or the main window when none is open.
TEST_F(QtMainWindowTest, AQuestionStandsOverTheWindowThatAsks)
{
    struct Case {
        const char *name;
        bool subWindow; // a sub-window, away from the area's middle, in front
    };
    for (const Case &c : {Case{"sub-window", true}, Case{"main window", false}}) {
        SCOPED_TRACE(c.name);
        auto w = shownMainWindow();
        QApplication::setActiveWindow(frameOf(*w));
        std::shared_ptr<Formularz> form;
        QWidget *asking = frameOf(*w);
        if (c.subWindow) {
            form = openHeld({10, 10});
            form->setFocus();
            QApplication::processEvents();
            STABLEEVENTS();
            asking = subWindowOf(*form);
            ASSERT_NE(asking, nullptr);
        }
        const QRect over = qt::areaOf(*asking);
        QRect shown;
        whenModalShows([&](QWidget &box) {
            shown = box.frameGeometry();
            static_cast<QMessageBox &>(box).reject();
        });
        Message question;
        question.kind = MessageKind::Question;
        question.text = "Czy zapisać zmiany?";
        qt->show(question);
        ASSERT_FALSE(shown.isNull());
        EXPECT_LE(std::abs(shown.center().x() - over.center().x()), 1)
            << shown.center().x() << " over " << over.center().x();
        EXPECT_LE(std::abs(shown.center().y() - over.center().y()), 1)
            << shown.center().y() << " over " << over.center().y();
        if (form)
            form->destroy();
        w->destroy();
        QApplication::processEvents();
        STABLEEVENTS();
    }
}

// A field created before its panel measured its content stands where that
// content puts it, on the panel's page beside its label, whether the window
// is held as a sub-window or as a tab (which gives it no resize of its own
// to lay it out again).
TEST_F(QtMainWindowTest, AFieldCreatedBeforeItsPanelWasMeasuredStandsOnThePanelsPage)
{
    for (const char *interfejs : {"MDI", "TDI"}) {
        SCOPED_TRACE(interfejs);
        opcje->set("interfejs", Value(interfejs));
        auto w = shownMainWindow();
        auto form = gui().open<PanelForm>();
        form->show();
        QApplication::processEvents();
        STABLEEVENTS();
        auto *scroll = qobject_cast<QScrollArea *>(qt->peer(*form->panel));
        ASSERT_NE(scroll, nullptr);
        ASSERT_NE(scroll->widget(), nullptr);
        // The page holds the content, 150 + 20 high: its top row at the top.
        EXPECT_EQ(scroll->widget()->height(), 170);
        EXPECT_EQ(text(qt->peer(*form->label)->geometry()), "80x20+5+0");
        EXPECT_EQ(text(qt->peer(*form->field)->geometry()), "150x20+90+0");
        EXPECT_EQ(text(qt->peer(*form->last)->geometry()), "150x20+90+140");
        form->destroy();
        w->destroy();
        QApplication::processEvents();
        STABLEEVENTS();
    }
}

TEST_F(QtMainWindowTest, TheMainWindowAndItsWindowsAreLaidOutForAPerson)
{
    auto w = shownMainWindow();
    checkLayout(*qt, *w, "main-window", /*whole=*/false);
    // A window opened without a place stands centred in the drawing area.
    auto form = openHeld({});
    QApplication::processEvents();
    STABLEEVENTS();
    QMdiSubWindow *sub = subWindowOf(*form);
    ASSERT_NE(sub, nullptr);
    const QRect area = sub->mdiArea()->viewport()->rect();
    EXPECT_LE(std::abs(sub->geometry().center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(sub->geometry().center().y() - area.center().y()), 1);
    checkLayout(*qt, *form, "sub-window");
}

// The main window fills the screen's free area, by the window manager or,
// on a display without one, by the front-end; its drawing area lies inside
// it, and a window opened there without a place stands whole in the middle
// of the area the user sees. Made smaller later, the windows follow it: a
// window that no longer fits lies whole in the area and scrolls its form,
// and the area needs no scroll bar. (Also run on a virtual X display without
// a window manager, at two screen sizes.)
TEST_F(QtMainWindowTest, TheMainWindowFillsTheScreenAndItsWindowsStayInReach)
{
    auto w = shownMainWindow();
    QMainWindow *frame = frameOf(*w);
    ASSERT_NE(frame, nullptr);
    QMdiArea *area = qt->windowArea(*w);
    ASSERT_NE(area, nullptr);
    const QRect free = frame->screen()->availableGeometry();
    auto settled = [&](const std::function<bool()> &done) {
        return QTest::qWaitFor(
            [&] {
                STABLEEVENTS();
                return done();
            },
            3000);
    };
    QWidget *peer = qt->peer(*w);
    auto learnt = [&] { return w->currentSize() == Size{peer->width(), peer->height()}; };
    EXPECT_TRUE(settled([&] { return frame->frameGeometry() == free && learnt(); }))
        << "frame " << frame->frameGeometry().width() << "x" << frame->frameGeometry().height() << ", screen "
        << free.width() << "x" << free.height();
    const QRect areaOnFrame(area->mapTo(frame, QPoint(0, 0)), area->size());
    EXPECT_TRUE(frame->rect().contains(areaOnFrame))
        << "area right " << areaOnFrame.right() << ", frame right " << frame->rect().right();

    auto form = gui().open<Window>(Size{500, 300}, "Kopia");
    form->show();
    QMdiSubWindow *sub = subWindowOf(*form);
    ASSERT_NE(sub, nullptr);
    const QRect view = area->viewport()->rect();
    EXPECT_TRUE(settled([&] { return sub->isVisible(); }));
    EXPECT_TRUE(view.contains(sub->geometry())) << "at " << sub->x() << ", area " << view.width();
    EXPECT_LE(std::abs(sub->geometry().center().x() - view.center().x()), 1);

    // Narrowed to less than the window needs: the window follows, whole in
    // the area, its form in a frame that scrolls across to its right edge.
    frame->setGeometry(QRect(free.topLeft(), QSize(areaOnFrame.left() + 300, free.height())));
    EXPECT_TRUE(settled([&] {
        return learnt() && area->viewport()->rect().contains(subWindowOf(*form)->geometry());
    })) << "at "
        << subWindowOf(*form)->x() << ", " << subWindowOf(*form)->width() << " wide";
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    auto *scrolling = subWindowOf(*form)->findChild<QScrollArea *>();
    ASSERT_NE(scrolling, nullptr);
    EXPECT_GT(scrolling->horizontalScrollBar()->maximum(), 0);
}

// A sub-window opens where the user left the last one of its kind, and
// maximised if it was left so. The place lives in the settings folder only,
// so a place written before this front-end existed (an earlier run's) counts
// as well. A place off the area, or a window the program puts somewhere,
// opens as it would without one.
TEST_F(QtMainWindowTest, ASubWindowOpensWhereTheUserLeftIt)
{
    auto w = shownMainWindow();
    QMdiArea *area = qt->windowArea(*w);
    ASSERT_NE(area, nullptr);
    const std::filesystem::path kept = dir / "Core/ZV/Ustawienia/Okna.ini";
    // Inside any area the tests run with, and larger than the 300x200 form.
    const QRect left(40, 30, 360, 260);
    auto open = [&](Point pos, const std::string &remembered) {
        std::filesystem::remove(kept);
        auto form = gui().open<Formularz>();
        if (!remembered.empty()) {
            QFile file(QString::fromStdString(kept.string()));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(("[Polozenie]\r\n" + qt::windowMemoryKey(*form) + "=" + remembered + "\r\n").c_str());
        }
        form->setPos(pos);
        form->show();
        settleTwice();
        return form;
    };
    auto keptText = [&] {
        QFile file(QString::fromStdString(kept.string()));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    };

    // Moved and resized by the user, closed, opened again.
    for (bool maximise : {false, true}) {
        SCOPED_TRACE(maximise ? "maximised" : "moved and resized");
        auto first = open({0, 0}, "");
        QMdiSubWindow *sub = subWindowOf(*first);
        ASSERT_NE(sub, nullptr);
        sub->setGeometry(left); // the front-end hears it as the user's drag
        if (maximise)
            sub->showMaximized();
        settleTwice();
        first->destroy();
        settleTwice();
        const std::string text = keptText();
        EXPECT_NE(text.find("=40;30;360;260;" + std::string(maximise ? "1" : "0")), std::string::npos)
            << text;

        auto again = gui().open<Formularz>();
        again->show();
        settleTwice();
        sub = subWindowOf(*again);
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->isMaximized(), maximise);
        if (maximise) {
            // As large as the area, not only marked maximised, and the
            // window knows it (its form grows with it).
            EXPECT_EQ(sub->size(), area->viewport()->size());
            const QSize inner = sub->widget()->size();
            EXPECT_EQ(again->currentSize(), (Size{inner.width(), inner.height()}));
            sub->showNormal();
            settleTwice();
        }
        EXPECT_EQ(sub->geometry(), left);
        const QSize inner = left.size().shrunkBy(sub->contentsMargins());
        EXPECT_EQ(again->currentSize(), (Size{inner.width(), inner.height()}))
            << "the window learns its size";
        const int space = area->viewport()->height();
        EXPECT_EQ(again->currentPos(), (Point{left.x(), space - left.bottom() - 1})) << "and its place";
        again->destroy();
        settleTwice();
    }

    struct Case {
        const char *what;
        Point asked;
        std::string remembered;
        bool standsThere;
    };
    for (const Case &c : {Case{"left there in an earlier run", {0, 0}, "40;30;360;260;0", true},
                          Case{"off the area", {0, 0}, "9000;30;360;260;0", false},
                          Case{"placed by the program", {10, 200}, "40;30;360;260;0", false},
                          Case{"a malformed place", {0, 0}, "40;30;x;260;0", false}}) {
        SCOPED_TRACE(c.what);
        auto form = open(c.asked, c.remembered);
        QMdiSubWindow *sub = subWindowOf(*form);
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->pos() == left.topLeft(), c.standsThere);
        EXPECT_TRUE(area->viewport()->rect().contains(sub->geometry()));
        form->destroy();
        settleTwice();
    }
}

} // namespace
} // namespace zv::testing
