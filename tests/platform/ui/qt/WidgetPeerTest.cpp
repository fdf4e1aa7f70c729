#include "QtTestSupport.h"

#include "platform/ui/Bitmapa.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PoleZwijane.h"
#include "platform/ui/PrzegladarkaEdytowalna.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <functional>

namespace zv::testing {
namespace {

std::shared_ptr<FormWindow> openForm()
{
    auto form = gui().open<FormWindow>();
    form->show();
    return form;
}

// An editable list over rows {tick, name, choice}: the first column edits
// with a check box, the second with a text field, the third with a
// drop-down list.
struct CellGrid : PrzegladarkaEdytowalna {
    CellGrid(Widget *parent) : PrzegladarkaEdytowalna(parent, Point{10, 10}, Size{360, 200})
    {
        for (const char *name : {"Alfa", "Beta", "Gamma"})
            aArray->push_back(Value(Array{Value(true), Value(name), Value("tak")}));
        addColumn([](const Value &row) { return row.asArray()[0]; }, 6, "Załącz");
        addColumn([](const Value &row) { return row.asArray()[1]; }, 20, "Nazwa");
        addColumn([](const Value &row) { return row.asArray()[2]; }, 8, "Wybór");
    }
    Field *edytuj(Point cell) override
    {
        if (cell.y == 1) {
            auto *box = make<KomorkaZaznaczenia>(this, cell);
            box->ustawZwrot(cell.x, 1);
            return box;
        }
        if (cell.y == 3) {
            auto *choice = make<PoleZwijane>(this, Point{}, Size{});
            choice->addItem("tak");
            choice->addItem("nie");
            return choice;
        }
        auto *text = make<KomorkaTekstowa>(this, cell, 20);
        text->ustawZwrot(cell.x, 2);
        return text;
    }
};

// Activating a cell of an editable list opens the cell's editor over
// that cell, as the view draws it; the object's own place is over the cell
// too, in its row's line and its column.
TEST_F(QtTest, AnEditableListEditsTheCellClickedOverTheCell)
{
    struct Case {
        int row;
        int column;
        const char *qtClass;
    };
    for (const Case &c : {Case{2, 1, "QCheckBox"}, Case{3, 2, "QLineEdit"}, Case{1, 3, "QComboBox"}}) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        auto form = openForm();
        auto *grid = make<CellGrid>(form->drawingArea());
        grid->create();
        settle();
        auto *view = qobject_cast<QTableView *>(qt->peer(*grid));
        ASSERT_NE(view, nullptr);
        const QModelIndex index = view->model()->index(c.row - 1, c.column - 1);
        const QRect cell = view->visualRect(index);
        // What the view says on a double click or Enter on the cell.
        view->setCurrentIndex(index);
        emit view->activated(index);
        settle();
        ASSERT_NE(grid->editor(), nullptr);
        EXPECT_EQ(grid->editedCell(), (Point{c.row, c.column}));
        QWidget *editor = qt->peer(*grid->editor());
        ASSERT_NE(editor, nullptr);
        EXPECT_STREQ(editor->metaObject()->className(), c.qtClass);
        EXPECT_EQ(editor->parentWidget(), view);
        // Over the cell; a drop-down keeps at least its own height.
        QRect over = cell.translated(view->viewport()->geometry().topLeft());
        if (qobject_cast<QComboBox *>(editor))
            over.setHeight(std::max(over.height(), editor->sizeHint().height()));
        EXPECT_EQ(editor->geometry(), over);
        EXPECT_TRUE(editor->isVisible());
        // The object's place: inside the list, in the cell's column and row.
        const auto [pos, size] = grid->cellGeometry(c.row, c.column);
        EXPECT_EQ(grid->editor()->currentPos(), pos);
        EXPECT_EQ(grid->editor()->currentSize(), size);
        EXPECT_EQ(pos.x > 0, c.column > 1);
        EXPECT_GT(size.width, 0);
        EXPECT_LT(pos.y + size.height, grid->currentSize().height);
        form->destroy();
    }
}

// A list of type `Grid` made in `form` and shown, row `row` current; and
// the view that shows it.
template <typename Grid>
std::pair<Grid *, QTableView *> shownGrid(QtFrontEnd &qt, FormWindow &form, int row)
{
    auto *grid = make<Grid>(form.drawingArea());
    grid->create();
    grid->idzDo(row);
    QtTest::settle();
    return {grid, qobject_cast<QTableView *>(qt.peer(*grid))};
}

// A double click on the cell of the view's `row` and `column` (from 0) as
// the user makes it: the first click (after which `between` runs), then the
// second press.
void doubleClickCell(QTableView &view, int row, int column, const std::function<void()> &between = {})
{
    QWidget *viewport = view.viewport();
    const QPoint at = view.visualRect(view.model()->index(row, column)).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QtTest::settle();
    if (between)
        between();
    QMouseEvent second(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &second);
    QtTest::settle();
}

// A double click on a row other than the current one edits the cell
// clicked: the rows the list shows anew after the first click (the row
// became current) do not lose the second.
TEST_F(QtTest, ADoubleClickOnAnotherRowEditsItsCell)
{
    auto form = openForm();
    auto [grid, view] = shownGrid<CellGrid>(*qt, *form, 1);
    ASSERT_NE(view, nullptr);
    doubleClickCell(*view, 2, 1, [grid = grid] {
        EXPECT_EQ(grid->nPos(), 3);
        EXPECT_EQ(grid->editor(), nullptr);
    });
    ASSERT_NE(grid->editor(), nullptr);
    EXPECT_EQ(grid->editedCell(), (Point{3, 2}));
    form->destroy();
}

// A list with two tick columns, "Załącz" first and "do opisu" third, each
// edited with a check box, as the month-end close's list has them.
struct TwoTickGrid : PrzegladarkaEdytowalna {
    TwoTickGrid(Widget *parent) : PrzegladarkaEdytowalna(parent, Point{10, 10}, Size{360, 200})
    {
        for (const char *name : {"PIT", "VAT", "ZUS"})
            aArray->push_back(Value(Array{Value(true), Value(name), Value(true)}));
        addColumn([](const Value &row) { return row.asArray()[0]; }, 6, "Załącz");
        addColumn([](const Value &row) { return row.asArray()[1]; }, 20, "Kod");
        addColumn([](const Value &row) { return row.asArray()[2]; }, 6, "do opisu");
    }
    Field *edytuj(Point cell) override
    {
        if (cell.y != 1 && cell.y != 3)
            return nullptr;
        auto *box = make<KomorkaZaznaczenia>(this, cell);
        box->ustawZwrot(cell.x, cell.y);
        box->ustawDana((*aArray)[cell.x - 1].asArray()[cell.y - 1].asLogical());
        return box;
    }
};

// The check boxes standing over the cells of the list's first column.
int boxesOverFirstColumn(QTableView &view)
{
    int boxes = 0;
    for (int row = 0; row < view.model()->rowCount(); ++row) {
        const QRect cell =
            view.visualRect(view.model()->index(row, 0)).translated(view.viewport()->geometry().topLeft());
        for (QCheckBox *box : view.findChildren<QCheckBox *>()) {
            if (box->isVisible() && box->geometry().intersects(cell))
                ++boxes;
        }
    }
    return boxes;
}

// Once a tick of the third column is set, the list's rows shown anew keep
// the cell the user is on: Enter edits that tick again, and no check box
// comes over the row's first tick.
TEST_F(QtTest, EnterAfterATickIsSetEditsTheSameCell)
{
    struct Case {
        const char *name;
        std::function<void(QCheckBox &)> set; // sets the tick with its box open
    };
    const Case cases[] = {
        {"click",
         [](QCheckBox &box) { QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, box.height() / 2)); }},
        {"space",
         [](QCheckBox &box) {
             box.setFocus();
             QTest::keyClick(&box, Qt::Key_Space);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto form = openForm();
        auto [grid, view] = shownGrid<TwoTickGrid>(*qt, *form, 1);
        ASSERT_NE(view, nullptr);
        // A double click on row 2's third cell: its row becomes current, then the cell is edited.
        doubleClickCell(*view, 1, 2);
        ASSERT_NE(grid->editor(), nullptr);
        ASSERT_EQ(grid->editedCell(), (Point{2, 3}));
        auto *box = qobject_cast<QCheckBox *>(qt->peer(*grid->editor()));
        ASSERT_NE(box, nullptr);
        c.set(*box);
        settle();
        EXPECT_FALSE((*grid->aArray)[1].asArray()[2].asLogical());
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(boxesOverFirstColumn(*view), 0);
        // Enter in the list edits the cell the user is on.
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Return);
        settle();
        ASSERT_NE(grid->editor(), nullptr);
        EXPECT_EQ(grid->editedCell(), (Point{2, 3}));
        EXPECT_EQ(boxesOverFirstColumn(*view), 0) << "a check box stands over the first tick";
        form->destroy();
    }
}

// The check box of the tick cell at `row` and `column` (from 0), opened as
// a double click or Enter on the cell opens it; nullptr when none opened.
QCheckBox *openTickBox(QtFrontEnd &qt, PrzegladarkaEdytowalna &grid, QTableView &view, int row, int column)
{
    const QModelIndex tick = view.model()->index(row, column);
    view.setCurrentIndex(tick);
    emit view.activated(tick);
    QtTest::settle();
    return grid.editor() ? qobject_cast<QCheckBox *>(qt.peer(*grid.editor())) : nullptr;
}

// A tick's check box left unset goes when the user moves to another row:
// no box stays over a row the user is no longer on.
TEST_F(QtTest, ATickLeftForAnotherRowShowsNoCheckBox)
{
    auto form = openForm();
    auto [grid, view] = shownGrid<TwoTickGrid>(*qt, *form, 2);
    ASSERT_NE(view, nullptr);
    QCheckBox *box = openTickBox(*qt, *grid, *view, 1, 2);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(2, 1)).center());
    settle();
    EXPECT_EQ(grid->nPos(), 3);
    EXPECT_FALSE(box->isVisible()) << "the check box stays over row 2";
    EXPECT_TRUE((*grid->aArray)[1].asArray()[2].asLogical());
    form->destroy();
}

// The keyboard in an editable list: Tab goes on from the list to the
// window's next field (the arrows move between cells), and Esc in a cell's
// check box closes only the box, the focus back on the list, the window open.
TEST_F(QtTest, TabLeavesAListAndEscClosesOnlyItsCellEditor)
{
    auto form = openForm();
    auto [grid, view] = shownGrid<TwoTickGrid>(*qt, *form, 1);
    ASSERT_NE(view, nullptr);
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 1));
    QTest::keyClick(view, Qt::Key_Tab);
    settle();
    EXPECT_NE(QApplication::focusWidget(), view) << "Tab stayed in the list";

    QCheckBox *box = openTickBox(*qt, *grid, *view, 1, 2);
    ASSERT_NE(box, nullptr);
    box->setFocus();
    settle();
    QTest::keyClick(box, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(form->isDestroyed()) << "Esc closed the window";
    EXPECT_EQ(grid->editor(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), view);
    EXPECT_TRUE((*grid->aArray)[1].asArray()[2].asLogical());
    form->destroy();
}

// A list whose first column shows a tick picture (icon 9) for a ticked row
// and a cross (icon 24) for the others, edited with a check box; the first
// row in a warning colour, the third in the for-all colour, the others in
// the list's own.
struct PictureGrid : PrzegladarkaEdytowalna {
    static constexpr int kWarning = 0xD9534F, kForAll = 0x5BC0DE;
    PictureGrid(Widget *parent) : PrzegladarkaEdytowalna(parent, Point{10, 10}, Size{360, 200})
    {
        for (bool tick : {true, false, true, true})
            aArray->push_back(Value(Array{Value(tick), Value(tick ? "Tak" : "Nie")}));
        addColumn(
            [](const Value &row) {
                return Value(std::make_shared<Bitmapa>(row.asArray()[0].asLogical() ? 9 : 24, Decimal(1)));
            },
            6, "Załącz");
        addColumn([](const Value &row) { return row.asArray()[1]; }, 20, "Nazwa");
        colorBlock = [](int row) { return row == 1 ? kWarning : row == 3 ? kForAll : -1; };
    }
    Field *edytuj(Point cell) override
    {
        if (cell.y != 1)
            return nullptr;
        auto *box = make<KomorkaZaznaczenia>(this, cell);
        box->ustawZwrot(cell.x, 1);
        box->ustawDana((*aArray)[cell.x - 1].asArray()[0].asLogical());
        return box;
    }
};

// A cell as the user sees it, with whatever stands over it.
QImage drawnCell(QTableView &view, int row, int column)
{
    const QRect cell = view.visualRect(view.model()->index(row - 1, column - 1));
    return view.grab(cell.translated(view.viewport()->geometry().topLeft())).toImage();
}

// Where a drawn cell differs from its background (its top-left pixel).
QRect drawnPart(const QImage &cell)
{
    QRect part;
    const QRgb background = cell.pixel(0, 0);
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) {
            if (cell.pixel(x, y) != background)
                part |= QRect(x, y, 1, 1);
        }
    }
    return part;
}

// A list shows a cell's picture in place of text, and an editable list's
// row colours; a tick edited with its check box looks like the other
// ticks afterwards.
TEST_F(QtTest, AListShowsPicturesAndRowColours)
{
    auto form = openForm();
    auto [grid, view] = shownGrid<PictureGrid>(*qt, *form, 2);
    ASSERT_NE(view, nullptr);
    QAbstractItemModel &model = *view->model();
    struct Case {
        int row;
        int icon;
        const char *name;
        int background; // -1: the list's own
    };
    for (const Case &c : {Case{1, 9, "Tak", PictureGrid::kWarning}, Case{2, 24, "Nie", -1},
                          Case{3, 9, "Tak", PictureGrid::kForAll}, Case{4, 9, "Tak", -1}}) {
        SCOPED_TRACE(c.row);
        const QModelIndex picture = model.index(c.row - 1, 0), name = model.index(c.row - 1, 1);
        // The picture, with no text beside it.
        EXPECT_EQ(picture.data(Qt::DisplayRole).toString(), "");
        const QPixmap shown = qvariant_cast<QPixmap>(picture.data(Qt::DecorationRole));
        EXPECT_EQ(shown.toImage(), qt->icons().picture(c.icon, qt::IconSize::Small).toImage());
        EXPECT_EQ(name.data(Qt::DisplayRole).toString(), c.name);
        EXPECT_FALSE(name.data(Qt::DecorationRole).isValid());
        // The row's colour behind every cell of the row.
        for (const QModelIndex &index : {picture, name}) {
            const QVariant background = index.data(Qt::BackgroundRole);
            EXPECT_EQ(background.isValid(), c.background >= 0);
            if (c.background >= 0) {
                EXPECT_EQ(qvariant_cast<QBrush>(background).color(), QColor(QRgb(c.background)));
            }
        }
        if (c.row != grid->nPos()) {
            const QImage drawn = drawnCell(*view, c.row, 2);
            const QColor corner = drawn.pixelColor(drawn.width() - 3, 3);
            EXPECT_EQ(corner,
                      c.background >= 0 ? QColor(QRgb(c.background)) : view->palette().color(QPalette::Base));
        }
    }
    // A cross and a tick are drawn differently, each in the cell's middle.
    EXPECT_NE(drawnCell(*view, 2, 1), drawnCell(*view, 4, 1));
    for (int row : {2, 4}) {
        const QRect picture = drawnPart(drawnCell(*view, row, 1));
        const QSize cell = view->visualRect(model.index(row - 1, 0)).size();
        EXPECT_FALSE(picture.isEmpty()) << "row " << row;
        EXPECT_NEAR(picture.center().x(), cell.width() / 2, 2) << "row " << row;
        EXPECT_NEAR(picture.center().y(), cell.height() / 2, 2) << "row " << row;
    }
    // The tick of row 2 set with its check box: the box goes, and the cell
    // shows the tick picture like row 4's.
    const QModelIndex tick = model.index(1, 0);
    view->setCurrentIndex(tick);
    emit view->activated(tick);
    settle();
    ASSERT_NE(grid->editor(), nullptr);
    auto *box = qobject_cast<QCheckBox *>(qt->peer(*grid->editor()));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    // The rows shown anew before the user set the tick: the box waits.
    grid->refreshAll();
    settle();
    EXPECT_TRUE(box->isVisible()) << "the check box went before the tick was set";
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    settle();
    EXPECT_TRUE((*grid->aArray)[1].asArray()[0].asLogical());
    EXPECT_FALSE(box->isVisible()) << "the check box stays over the edited cell";
    const QPixmap shown = qvariant_cast<QPixmap>(model.index(1, 0).data(Qt::DecorationRole));
    EXPECT_EQ(shown.toImage(), qt->icons().picture(9, qt::IconSize::Small).toImage());
    // Drawn as row 4's tick is, once neither row is highlighted.
    grid->idzDo(1);
    settle();
    EXPECT_EQ(drawnCell(*view, 2, 1), drawnCell(*view, 4, 1));
    // Its picture beside the windows' for a person to look at.
    grid->idzDo(4);
    settle();
    QDir(ZV_BINARY_DIR).mkpath("windows");
    EXPECT_TRUE(
        view->grab().save(QDir(ZV_BINARY_DIR).filePath("windows/list-pictures-and-colours.png"), "PNG"));
    form->destroy();
}

TEST_F(QtTest, EveryWidgetKindGetsItsPeerWhenTheWindowShows)
{
    auto form = gui().open<FormWindow>();
    EXPECT_EQ(qt->peer(*form->text), nullptr) << "no peer before create()";
    form->show();

    struct Case {
        Widget *widget;
        const char *qtClass;
    };
    for (const Case &c : std::vector<Case>{{form.get(), "QWidget"},
                                           {form->drawingArea(), "QWidget"},
                                           {form->label, "QLabel"},
                                           {form->text, "QLineEdit"},
                                           {form->tick, "QCheckBox"},
                                           {form->button, "QPushButton"},
                                           {form->picture, "QPushButton"},
                                           {form->plain, "QPushButton"},
                                           {form->list, "QTableView"},
                                           {form->tabs, "QWidget"},
                                           {form->secondPage, "QWidget"},
                                           {form->pageLabel, "QLabel"}}) {
        QWidget *peer = qt->peer(*c.widget);
        ASSERT_NE(peer, nullptr) << c.widget->className();
        EXPECT_TRUE(peer->inherits(c.qtClass))
            << c.widget->className() << " is " << peer->metaObject()->className();
    }
    QWidget *window = qt->peer(*form);
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Formularz");
    EXPECT_EQ(static_cast<QLabel *>(qt->peer(*form->label))->text(), "Nazwisko");
    EXPECT_EQ(static_cast<QPushButton *>(qt->peer(*form->button))->text(), "OK");
    EXPECT_FALSE(static_cast<QPushButton *>(qt->peer(*form->button))->icon().isNull());
    EXPECT_EQ(static_cast<QLineEdit *>(qt->peer(*form->text))->maxLength(), 30);
    auto *tabs = qt->peer(*form->tabs)->findChild<QTabBar *>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), "Adres");
    EXPECT_EQ(static_cast<QTableView *>(qt->peer(*form->list))->model()->rowCount(), 3);
    EXPECT_EQ(static_cast<QTableView *>(qt->peer(*form->list))->model()->headerData(1, Qt::Horizontal),
              "Kwota");

    // A widget made in a window already on screen appears at once.
    auto *late = make<Napis>(form->drawingArea(), Point{10, 200}, "Później", Size{80, 20});
    ASSERT_NE(qt->peer(*late), nullptr);
    EXPECT_TRUE(qt->peer(*late)->isVisible());

    form->destroy();
    EXPECT_EQ(qt->peer(*form), nullptr);
    EXPECT_EQ(qt->peer(*form->text), nullptr);
}

TEST_F(QtTest, AHiddenTabKeepsItsPlaceButIsNotShown)
{
    auto form = openForm();
    auto *tabs = qt->peer(*form->tabs)->findChild<QTabBar *>();
    ASSERT_NE(tabs, nullptr);
    form->tabs->ukryj(1);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_FALSE(tabs->isTabVisible(0));
    EXPECT_TRUE(tabs->isTabVisible(1));
    EXPECT_EQ(tabs->currentIndex(), 1) << "the next tab comes to the front";
}

TEST_F(QtTest, WidgetsSitWhereTheirLowerLeftCornerPutsThem)
{
    auto form = openForm();
    // Qt's y is the parent's height less the widget's y and height.
    struct Case {
        Widget *widget;
        QRect expected;
    };
    auto check = [&](const std::vector<Case> &cases) {
        for (const Case &c : cases) {
            EXPECT_EQ(qt->peer(*c.widget)->geometry(), c.expected)
                << c.widget->className() << " " << c.widget->caption();
        }
    };
    check({{form->drawingArea(), QRect(0, 0, 400, 300)},
           {form->label, QRect(10, 30, 80, 20)},
           {form->text, QRect(100, 30, 200, 20)},
           {form->tick, QRect(10, 60, 150, 20)},
           {form->button, QRect(10, 265, 100, 25)},
           {form->plain, QRect(290, 265, 100, 25)},
           {form->list, QRect(10, 100, 180, 150)},
           // 200 x 150 (margins 200, 50 and 10, 100), the pages below the tab captions.
           {form->tabs, QRect(200, 100, 190, 150)},
           {form->secondPage, QRect(0, 25, 190, 125)},
           {form->pageLabel, QRect(5, 100, 60, 20)}});

    // The user makes the window bigger: the window hears it; its form,
    // laid out for its size, keeps to the top-left corner.
    qt->peer(*form)->resize(500, 400);
    settle();
    EXPECT_EQ(form->currentSize(), (Size{500, 400}));
    check({{form->drawingArea(), QRect(0, 0, 500, 400)},
           {form->label, QRect(10, 30, 80, 20)},
           {form->button, QRect(10, 265, 100, 25)}});

    // Moved from code, in the terms the form was laid out in.
    form->button->setPos({50, 40});
    check({{form->button, QRect(50, 235, 100, 25)}});
}

// A label given no width is as wide as its caption; one that would run up
// to the field beside it (a form laid out for a narrower type) is drawn in
// a smaller type, so that a gap stays between them. A label with room, or
// one with no field on its row, keeps the program's type.
TEST_F(QtTest, ALabelLeavesAGapBeforeTheFieldOnItsRow)
{
    struct Case {
        const char *caption;
        int fieldX; // the field's left edge; 0: none on the label's row
        bool smaller;
    };
    const Case cases[] = {
        {"z Urzędem Skarbowym", 120, true},
        {"Kraj", 120, false},
        {"z Urzędem Skarbowym", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " " + std::to_string(c.fieldX));
        auto window = gui().open<Window>(Size{400, 100}, "Adres");
        auto *label = make<Napis>(window->drawingArea(), Point{10, 45}, c.caption);
        Widget *field = make<PoleTekstowe>(window->drawingArea(), Point{c.fieldX > 0 ? c.fieldX : 120, 10},
                                           Size{200, 20}, 30);
        if (c.fieldX > 0)
            field->setPos({c.fieldX, 40});
        window->show();
        settle();
        auto *peer = qobject_cast<QLabel *>(qt->peer(*label));
        ASSERT_NE(peer, nullptr);
        EXPECT_EQ(peer->font().pixelSize() < QApplication::font().pixelSize(), c.smaller);
        EXPECT_GE(peer->width(), peer->fontMetrics().horizontalAdvance(peer->text()))
            << "the whole caption shows";
        if (c.fieldX > 0) {
            EXPECT_LE(peer->geometry().right() + 4, qt->peer(*field)->x());
        }
        window->destroy();
        settle();
    }
}

TEST_F(QtTest, UserInputReachesTheObjectAndItsCallback)
{
    auto form = openForm();
    std::vector<std::string> seen;
    form->text->bZmiana = [&] { seen.push_back("text " + form->text->pobierzDana()); };
    form->tick->selected = [&](bool on, const EventParam &, PoleZaznaczenia &) {
        seen.push_back(on ? "tick on" : "tick off");
    };
    form->button->activate = [&](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        seen.push_back("OK");
    };
    form->list->itemSelected = [&] { seen.push_back("selected " + std::to_string(form->list->nPos())); };
    form->tabs->tabActivated = [&](int tab) { seen.push_back("tab " + std::to_string(tab)); };

    struct Case {
        const char *what;
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    std::vector<Case> cases{
        {"typing",
         [&] { QTest::keyClicks(qt->peer(*form->text), "Jan"); },
         {"text J", "text Ja", "text Jan"}},
        {"ticking",
         [&] { QTest::mouseClick(qt->peer(*form->tick), Qt::LeftButton, {}, QPoint(8, 10)); },
         {"tick on"}},
        {"pressing", [&] { static_cast<QPushButton *>(qt->peer(*form->button))->click(); }, {"OK"}},
        {"highlighting a row",
         [&] {
             auto *view = static_cast<QTableView *>(qt->peer(*form->list));
             view->setCurrentIndex(view->model()->index(1, 0));
         },
         {}},
        {"Enter on the highlighted row",
         [&] { QTest::keyClick(qt->peer(*form->list), Qt::Key_Return); },
         {"selected 2"}},
        {"choosing a tab",
         [&] { qt->peer(*form->tabs)->findChild<QTabBar *>()->setCurrentIndex(1); },
         {"tab 2"}},
    };
    for (const Case &c : cases) {
        seen.clear();
        c.act();
        EXPECT_TRUE(seen.empty()) << c.what << ": callbacks run only when the loop hands the event on";
        settle();
        EXPECT_EQ(seen, c.expected) << c.what;
    }
    EXPECT_EQ(form->text->pobierzDana(), "Jan");
    EXPECT_TRUE(form->tick->pobierzDana());
    EXPECT_EQ(form->list->nPos(), 2);
    EXPECT_EQ(form->tabs->active(), 2);
    EXPECT_TRUE(form->secondPage->isVisible());
    EXPECT_TRUE(qt->peer(*form->secondPage)->isVisible());
    EXPECT_FALSE(qt->peer(*form->firstPage)->isVisible());

    // The user moves the focus: the object hears it.
    QApplication::setActiveWindow(qt->peer(*form));
    qt->peer(*form->text)->setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_EQ(gui().focus(), form->text);
}

TEST_F(QtTest, ValuesSetFromCodeShowWithoutCallbacks)
{
    auto form = openForm();
    int callbacks = 0;
    form->text->bZmiana = [&] { ++callbacks; };
    form->tick->selected = [&](bool, const EventParam &, PoleZaznaczenia &) { ++callbacks; };
    form->tabs->tabActivated = [&](int) { ++callbacks; };

    form->text->ustawDana("Kowalski");
    form->tick->ustawDana(true);
    form->list->idzDo(3);
    form->tabs->setActive(2);
    form->label->setCaption("Imię");
    form->button->disable();
    form->plain->hide();
    settle();

    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(static_cast<QLineEdit *>(qt->peer(*form->text))->text(), "Kowalski");
    EXPECT_TRUE(static_cast<QCheckBox *>(qt->peer(*form->tick))->isChecked());
    EXPECT_EQ(static_cast<QTableView *>(qt->peer(*form->list))->currentIndex().row(), 2);
    EXPECT_EQ(qt->peer(*form->tabs)->findChild<QTabBar *>()->currentIndex(), 1);
    EXPECT_EQ(static_cast<QLabel *>(qt->peer(*form->label))->text(), "Imię");
    EXPECT_FALSE(qt->peer(*form->button)->isEnabled());
    EXPECT_FALSE(qt->peer(*form->plain)->isVisible());

    // The list's rows change: the view reads them again.
    form->list->rows.push_back({"Delta", "40,00"});
    form->list->refreshAll();
    EXPECT_EQ(static_cast<QTableView *>(qt->peer(*form->list))->model()->rowCount(), 4);
    EXPECT_EQ(callbacks, 0);
}

TEST_F(QtTest, TypingAheadOfTheLoopIsNotUndone)
{
    auto form = openForm();
    auto *edit = static_cast<QLineEdit *>(qt->peer(*form->text));
    // Two keys before the loop runs: taking the first must not wipe the second.
    QTest::keyClicks(edit, "ab");
    Event event;
    do {
        ASSERT_TRUE(gui().fetch(event, false));
        gui().dispatch(event);
    } while (event.code != ev::kUserValue);
    EXPECT_EQ(form->text->pobierzDana(), "a");
    EXPECT_EQ(edit->text(), "ab");
    settle();
    EXPECT_EQ(form->text->pobierzDana(), "ab");
    EXPECT_EQ(edit->text(), "ab");
}

TEST_F(QtTest, FunctionKeysReachTheWindowsButtons)
{
    auto form = openForm();
    int pressed = 0;
    form->plain->ustawSkrotKlawiszowy(keys::kF2);
    form->plain->activate = [&](const EventParam &, const EventParam &, PrzyciskZIkona &) { ++pressed; };
    QTest::keyClick(qt->peer(*form->text), Qt::Key_F2);
    settle();
    EXPECT_EQ(pressed, 1);
    QTest::keyClick(qt->peer(*form->text), Qt::Key_F3);
    settle();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(static_cast<QLineEdit *>(qt->peer(*form->text))->text(), "");
}

TEST_F(QtTest, ClosingByTheUserIsTheWindowsDecision)
{
    auto form = openForm();
    int asked = 0;
    form->close = [&] { ++asked; };
    qt->peer(*form)->close();
    settle();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(form->status(), 1) << "the window's close callback kept it open";
    EXPECT_TRUE(qt->peer(*form)->isVisible());

    form->close = nullptr;
    qt->peer(*form)->close();
    settle();
    EXPECT_EQ(form->status(), 0);
    EXPECT_EQ(qt->peer(*form), nullptr);
}

class MainWindow final : public Window {
public:
    explicit MainWindow(Hosting how) : Window(Size{800, 600}, "zv") { hosting = how; }
};

TEST_F(QtTest, TheMainWindowHoldsTheOtherWindows)
{
    struct Case {
        Window::Hosting hosting;
        QMdiArea::ViewMode mode;
    };
    for (const Case &c : {Case{Window::Hosting::SubWindows, QMdiArea::SubWindowView},
                          Case{Window::Hosting::Tabs, QMdiArea::TabbedView}}) {
        auto main = gui().open<MainWindow>(c.hosting);
        main->show();
        QMdiArea *area = qt->windowArea(*main);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->viewMode(), c.mode);

        auto form = openForm();
        ASSERT_EQ(area->subWindowList().size(), 1);
        QMdiSubWindow *sub = area->subWindowList().front();
        EXPECT_EQ(sub->widget(), qt->peer(*form));
        EXPECT_EQ(qt->peer(*form)->size(), QSize(400, 300));
        EXPECT_EQ(qt->peer(*form->button)->geometry(), QRect(10, 265, 100, 25));

        form->destroy();
        EXPECT_TRUE(area->subWindowList().isEmpty());
        main->destroy();
    }
}

// A drop-down narrower than its texts keeps its size closed; opened, its
// list shows every item whole, whatever the desktop's style (items set by
// the program, set anew, and a list long enough to scroll).
TEST_F(QtTest, ADropDownsOpenedListIsAsWideAsItsLongestItem)
{
    std::vector<std::string> longList;
    for (int i = 1; i <= 30; ++i)
        longList.push_back("Pozycja numer " + std::to_string(i) + " z długim opisem");
    const std::vector<std::string> &many = longList;
    const std::vector<std::string> reasons = {"Choroba", "Niezdolność do pracy", "Urlop macierzyński"};
    for (const char *styleName : {"Fusion", "Windows"}) {
        for (const std::vector<std::string> *items : {&reasons, &many}) {
            SCOPED_TRACE(std::string(styleName) + ": " + items->back());
            auto form = openForm();
            auto *choice = make<PoleZwijane>(form->drawingArea(), Point{200, 150}, Size{110, 20});
            choice->create();
            choice->addItem("x");
            settle();
            auto *combo = qobject_cast<QComboBox *>(qt->peer(*choice));
            ASSERT_NE(combo, nullptr);
            // Kept by the application: the peer may outlive this test.
            QStyle *style = QStyleFactory::create(styleName);
            ASSERT_NE(style, nullptr);
            style->setParent(qApp);
            combo->setStyle(style);
            combo->view()->setStyle(style);
            choice->clearItems();
            for (const std::string &item : *items)
                choice->addItem(item);
            choice->ustawDana(1);
            settle();
            ASSERT_EQ(combo->count(), static_cast<int>(items->size()));
            combo->showPopup();
            QApplication::processEvents();
            QAbstractItemView *list = combo->view();
            ASSERT_TRUE(list->isVisible());
            for (int i = 0; i < combo->count(); ++i) {
                const int needed = list->fontMetrics().horizontalAdvance(combo->itemText(i));
                EXPECT_GE(list->viewport()->width(), needed) << combo->itemText(i).toStdString();
                EXPECT_GE(list->visualRect(combo->model()->index(i, 0)).width(), needed)
                    << combo->itemText(i).toStdString();
            }
            combo->hidePopup();
            settle();
            EXPECT_EQ(combo->width(), 110) << "the closed box changed its size";
            form->destroy();
            settle();
        }
    }
}

TEST_F(QtTest, AWindowRendersToAPicture)
{
    auto form = openForm();
    form->text->ustawDana("Kowalski");
    form->tick->ustawDana(true);
    settle();
    QImage image = qt->peer(*form)->grab().toImage();
    EXPECT_EQ(image.size(), QSize(400, 300));
    QString path = QDir(ZV_BINARY_DIR).filePath("qt-form.png");
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
    QImage again(path);
    EXPECT_EQ(again.size(), QSize(400, 300));
    // Something was drawn: the picture is not one colour.
    QRgb first = again.pixel(0, 0);
    bool varied = false;
    for (int y = 0; y < again.height() && !varied; y += 5) {
        for (int x = 0; x < again.width() && !varied; x += 5)
            varied = again.pixel(x, y) != first;
    }
    EXPECT_TRUE(varied);
}

} // namespace
} // namespace zv::testing
