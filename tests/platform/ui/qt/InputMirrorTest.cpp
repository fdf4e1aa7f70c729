// The user's wheel turns, drags and drops and window moves reach the queue
// as events aimed at the objects under the pointer.
#include "QtTestSupport.h"

#include "platform/ui/KeyCodes.h"
#include "platform/ui/WdgCustomMenu.h"

#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QTableView>
#include <QUrl>
#include <QWheelEvent>

namespace zv::testing {
namespace {

std::vector<Event> waiting()
{
    std::vector<Event> events;
    Event e;
    while (gui().fetch(e, false))
        events.push_back(e);
    return events;
}

std::shared_ptr<FormWindow> shownForm()
{
    auto form = gui().open<FormWindow>();
    form->show();
    QApplication::processEvents();
    STABLEEVENTS();
    return form;
}

// The widget Qt gives the pointer's events to at `pos` of `peer`.
QWidget *under(QWidget &peer, QPoint pos)
{
    QWidget *w = peer.childAt(pos);
    return w ? w : &peer;
}

TEST_F(QtTest, AWheelTurnGoesOnceToTheObjectUnderThePointer)
{
    auto form = shownForm();
    QWidget *window = qt->peer(*form);
    struct Case {
        const char *what;
        Widget *target;
        QPoint inTarget; // from the peer's top-left corner
        int delta;
        Qt::KeyboardModifiers mods;
        std::int64_t modifierCode;
    };
    for (const Case &c :
         {Case{"a list", form->list, QPoint(20, 60), 120, Qt::NoModifier, 0},
          Case{"a label", form->label, QPoint(5, 5), -240, Qt::ControlModifier, keys::kCtrl}}) {
        SCOPED_TRACE(c.what);
        QWidget *peer = qt->peer(*c.target);
        QPoint inWindow = peer->mapTo(window, c.inTarget);
        QWidget *receiver = under(*window, inWindow);
        QPoint global = window->mapToGlobal(inWindow);
        QWheelEvent wheel(receiver->mapFromGlobal(global), global, QPoint(), QPoint(0, c.delta), Qt::NoButton,
                          c.mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(receiver, &wheel);
        std::vector<Event> events = waiting();
        ASSERT_EQ(events.size(), 1u) << "the parents Qt hands it on to do not count it again";
        EXPECT_EQ(events[0].code, ev::kWheel);
        EXPECT_EQ(events[0].target, c.target->id());
        EXPECT_EQ(events[0].mp1.toList(),
                  (std::vector<std::int64_t>{c.inTarget.x(), peer->height() - c.inTarget.y()}));
        EXPECT_EQ(events[0].mp2.toList(), (std::vector<std::int64_t>{c.modifierCode, c.delta}));
    }
}

TEST_F(QtTest, DraggedFilesAndTextsReachTheObjectUnderThePointer)
{
    auto form = shownForm();
    QWidget *window = qt->peer(*form);
    QWidget *label = qt->peer(*form->label);
    QPoint at = label->mapTo(window, QPoint(4, 6));

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/faktura 1.xml"), QUrl::fromLocalFile("/tmp/faktura 2.xml")});
    QMimeData text;
    text.setText("Kowalski");
    struct Case {
        const char *what;
        QMimeData *data;
        std::string carried;
    };
    for (const Case &c : {Case{"files", &files, "/tmp/faktura 1.xml\r\n/tmp/faktura 2.xml"},
                          Case{"a text", &text, "Kowalski"}}) {
        SCOPED_TRACE(c.what);
        QDragEnterEvent enter(at, Qt::CopyAction, c.data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        EXPECT_TRUE(enter.isAccepted()) << "the window takes what is dragged over it";
        QDragMoveEvent motion(at + QPoint(1, 0), Qt::CopyAction, c.data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &motion);
        QDropEvent drop(at, Qt::CopyAction, c.data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drop);

        std::vector<Event> events = waiting();
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[0].code, ev::kDragEnter);
        EXPECT_EQ(events[1].code, ev::kDragMotion);
        EXPECT_EQ(events[2].code, ev::kDrop);
        for (const Event &e : events) {
            EXPECT_EQ(e.target, form->label->id());
            EXPECT_EQ(e.mp1.toText(), c.carried);
        }
        EXPECT_EQ(events[2].mp2.toList(), (std::vector<std::int64_t>{4, label->height() - 6}));
    }
}

TEST_F(QtTest, AWindowMovedByTheUserKeepsItsNewPlace)
{
    auto form = gui().open<FormWindow>();
    form->setPos({30, 30});
    form->show();
    QApplication::processEvents();
    QWidget *peer = qt->peer(*form);
    const int screen = QGuiApplication::primaryScreen()->availableGeometry().height();
    for (const Event &e : waiting())
        EXPECT_NE(e.code, ev::kMove) << "showing it where its object says is no move of the user's";

    peer->move(70, 90);
    QApplication::processEvents();
    STABLEEVENTS();
    // The place is the frame's lower-left corner, border included.
    EXPECT_EQ(form->currentPos(), (Point{70, screen - 90 - peer->frameGeometry().height()}));

    // Placing it from code moves it there, and nothing comes back.
    form->setPos({5, 5});
    QApplication::processEvents();
    EXPECT_TRUE(waiting().empty());
    EXPECT_EQ(peer->pos(), QPoint(5, screen - 5 - peer->frameGeometry().height()));
}

TEST_F(QtTest, APopUpMenuShowsAtItsOwnerAndItsChoiceRunsTheItem)
{
    auto form = shownForm();
    form->setPos({20, 250}); // room below it for the menu
    std::vector<std::string> chosen;
    auto *menu = make<WdgCustomMenu>(form->button, "Menu");
    menu->addItem("~Edytuj", [&] { chosen.push_back("edytuj"); });
    menu->addSeparator();
    WdgCustomMenu *more = menu->addSubmenu("~Więcej");
    more->addItem("A && B", [&] { chosen.push_back("ab"); });
    menu->addItem("Wyłączone", [&] { chosen.push_back("wyłączone"); });
    menu->setItemEnabled(4, false);
    auto *qmenu = qobject_cast<QMenu *>(qt->peer(*menu));
    ASSERT_NE(qmenu, nullptr);
    EXPECT_FALSE(qmenu->isVisible()) << "made, not shown";

    menu->popUp(form->button, Point{0, 0});
    EXPECT_TRUE(qmenu->isVisible());
    QWidget *button = qt->peer(*form->button);
    EXPECT_EQ(qmenu->pos(), button->mapToGlobal(QPoint(0, button->height())))
        << "at the owner's lower-left corner";
    QList<QAction *> actions = qmenu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), "&Edytuj");
    EXPECT_TRUE(actions[1]->isSeparator());
    ASSERT_NE(actions[2]->menu(), nullptr);
    EXPECT_EQ(actions[2]->text(), "&Więcej");
    EXPECT_EQ(actions[2]->menu()->actions().front()->text(), "A &&&& B") << "a plain & stays a character";
    EXPECT_FALSE(actions[3]->isEnabled());

    actions[0]->trigger();
    actions[2]->menu()->actions().front()->trigger();
    QApplication::processEvents();
    STABLEEVENTS();
    EXPECT_EQ(chosen, (std::vector<std::string>{"edytuj", "ab"}));
    qmenu->hide();
}

} // namespace
} // namespace zv::testing
