// A window of its own whose form is laid out larger than the screen's work
// area (a form made for a large screen, opened on a small laptop's; the
// ctest qt_small_screen_own_windows runs these on a 1024 x 600 screen) lies
// whole in the work area: its content scrolls inside the frame, keeps the
// size it was laid out for, and its accept button at the bottom is reached
// by scrolling, by the keyboard as by the mouse. A window that fits keeps
// its plain frame.
#include "QtTestSupport.h"

#include "platform/ui/OknoModalne.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace zv::testing {
namespace {

std::string text(const QRect &r)
{
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
           std::to_string(r.y());
}

// Whether `widget` shows whole in its window: in the frame's view when the
// window scrolls, else in the window.
bool inSight(QWidget &widget)
{
    QWidget *top = widget.window();
    QWidget *view = top;
    if (auto *scroll = qobject_cast<QScrollArea *>(top))
        view = scroll->viewport();
    return view->rect().contains(QRect(widget.mapTo(view, QPoint(0, 0)), widget.size()));
}

struct Case {
    const char *name;
    // How much larger than the work area the form is laid out; a negative
    // amount leaves that much room.
    int wider, taller;
    bool modal;
    bool scrolls;
};

TEST_F(QtTest, AWindowLargerThanTheWorkAreaScrollsItsFormInsideAFrameOnTheScreen)
{
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    const Case cases[] = {
        {"taller, modal", -200, 100, true, true},        {"taller", -200, 100, false, true},
        {"9 px taller, modal", -200, 9, true, true},     {"wider", 100, -200, false, true},
        {"wider and taller", 100, 100, true, true},      {"fits, modal", -200, -200, true, false},
        {"fits with its frame", -20, -20, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Size laidOut{work.width() + c.wider, work.height() + c.taller};
        std::shared_ptr<Window> window;
        if (c.modal)
            window = gui().open<OknoModalne>(laidOut, "Formularz");
        else
            window = gui().open<Window>(laidOut, "Formularz");
        ASSERT_NE(window, nullptr);
        bool accepted = false, closed = false;
        auto *first =
            make<PoleTekstowe>(window->drawingArea(), Point{10, laidOut.height - 60}, Size{200, 20}, 20);
        auto *ok = make<PrzyciskZIkona>(window->drawingArea(), Point{laidOut.width - 110, 10}, Size{100, 25},
                                        "OK", 9);
        ok->activate = [&](const EventParam &, const EventParam &, PrzyciskZIkona &) { accepted = true; };
        window->close = [&] { closed = true; };
        window->show();
        settle();

        QWidget *peer = qt->peer(*window);
        QWidget *frame = peer->window();
        const QRect at = frame->frameGeometry();
        EXPECT_TRUE(work.contains(at)) << "the frame " << text(at) << " leaves the work area " << text(work);
        // The form keeps the size it was laid out for, the object too.
        EXPECT_EQ(peer->size(), QSize(laidOut.width, laidOut.height));
        EXPECT_EQ(window->currentSize(), laidOut);
        auto *scroll = qobject_cast<QScrollArea *>(frame);
        EXPECT_EQ(scroll != nullptr, c.scrolls);
        EXPECT_EQ(frame == peer, !c.scrolls) << "a window that fits keeps its own frame";
        if (c.modal) {
            EXPECT_EQ(frame->windowModality(), Qt::ApplicationModal);
        }
        EXPECT_EQ(frame->windowTitle().toStdString(), "Formularz");
        if (scroll) {
            // No more scroll bars than the form needs; the frame no larger
            // than its form with them.
            EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, c.taller > 0);
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum() > 0, c.wider > 0);
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(),
                      std::max(0, laidOut.height - scroll->viewport()->height()));
        }

        // The keyboard: the focus given to the button by the program brings
        // it into sight, and back on the first field scrolls back up.
        QWidget *button = qt->peer(*ok);
        QWidget *field = qt->peer(*first);
        EXPECT_TRUE(inSight(*field));
        EXPECT_EQ(inSight(*button), !c.scrolls) << "the button shows before any scrolling";
        ok->setFocus();
        settle();
        EXPECT_TRUE(inSight(*button)) << "the focus on the button leaves it out of sight";
        first->setFocus();
        settle();
        EXPECT_TRUE(inSight(*field)) << "the focus on the first field leaves it out of sight";

        // The mouse: the user scrolls down to the button and clicks it.
        if (scroll)
            scroll->ensureWidgetVisible(button);
        ASSERT_TRUE(inSight(*button));
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        EXPECT_TRUE(accepted) << "the button did not take the click";

        // Moved by the user, the frame keeps the form as laid out.
        frame->move(frame->pos() + QPoint(1, 0));
        settle();
        EXPECT_EQ(window->currentSize(), laidOut);

        // Its close box asks the window, as any window's does.
        frame->close();
        settle();
        EXPECT_TRUE(closed);
        QPointer<QWidget> gone = frame;
        window->destroy();
        settle();
        EXPECT_TRUE(gone.isNull()) << "the frame outlives its window";
    }
}

} // namespace
} // namespace zv::testing
