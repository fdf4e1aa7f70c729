// The focus is framed in the highlight colour on every kind of widget that
// takes it, however it came there: set by the program (Enter moving on in a
// form) as much as by Tab.
#include "QtTestSupport.h"

#include "platform/ui/PoleZwijane.h"

#include <QImage>
#include <QPalette>

namespace zv::testing {
namespace {

// Whether every point along the four edges of `widget`, drawn as it is now,
// has the highlight colour within its outermost two pixels.
bool framed(QWidget &widget)
{
    const QImage drawn = widget.grab().toImage();
    const QColor highlight = widget.palette().color(QPalette::Active, QPalette::Highlight);
    auto isHighlight = [&](int x, int y) { return QColor(drawn.pixel(x, y)) == highlight; };
    const int w = drawn.width(), h = drawn.height();
    for (int x = 2; x < w - 2; ++x) {
        if (!(isHighlight(x, 0) || isHighlight(x, 1)) || !(isHighlight(x, h - 1) || isHighlight(x, h - 2)))
            return false;
    }
    for (int y = 2; y < h - 2; ++y) {
        if (!(isHighlight(0, y) || isHighlight(1, y)) || !(isHighlight(w - 1, y) || isHighlight(w - 2, y)))
            return false;
    }
    return true;
}

TEST_F(QtTest, TheFocusedWidgetIsFramedWhateverBroughtTheFocus)
{
    auto form = gui().open<FormWindow>();
    auto *dropDown = make<PoleZwijane>(form->drawingArea(), Point{200, 220}, Size{150, 20});
    dropDown->addItem("osoba fizyczna");
    form->show();
    settle();
    QApplication::setActiveWindow(qt->peer(*form));
    const struct {
        const char *what;
        Widget *widget;
    } cases[] = {{"text field", form->text},
                 {"tick box", form->tick},
                 {"drop-down", dropDown},
                 {"button", form->button},
                 {"list", form->list}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget *peer = qt->peer(*c.widget);
        ASSERT_NE(peer, nullptr);
        qt->peer(c.widget == form->plain ? static_cast<Widget &>(*form->text) : *form->plain)
            ->setFocus(Qt::OtherFocusReason);
        settle();
        EXPECT_FALSE(framed(*peer)) << "framed without the focus";
        // As the program moves the focus on Enter: no Tab key involved.
        peer->setFocus(Qt::OtherFocusReason);
        settle();
        ASSERT_TRUE(peer->hasFocus());
        EXPECT_TRUE(framed(*peer));
    }
    form->destroy();
}

} // namespace
} // namespace zv::testing
