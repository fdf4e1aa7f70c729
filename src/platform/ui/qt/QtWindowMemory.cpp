// Sub-windows open where the user left the last one of their kind: the
// front-end's side of the remembered places (see WindowMemory.h).
#include "platform/ui/qt/QtFrontEnd.h"

#include "platform/runtime/Diagnostyka.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Window.h"
#include "platform/ui/qt/QtKeyFilter.h"
#include "platform/ui/qt/ScrollingFrame.h"
#include "platform/ui/qt/WindowMemory.h"
#include "platform/ui/qt/WindowPlacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace zv {
namespace {

QMdiSubWindow *heldSubWindow(QWidget *frame)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(frame);
    return sub && sub->mdiArea() && sub->mdiArea()->viewMode() == QMdiArea::SubWindowView ? sub : nullptr;
}

} // namespace

void QtFrontEnd::openWhereLeft(Window &window, Peer &peer, Point wanted)
{
    QMdiSubWindow *sub = heldSubWindow(peer.frame);
    if (!sub)
        return;
    // A window the program puts somewhere keeps that place; one without a
    // place, or centred in the area, may stand where the user left it.
    const Window *host = hostWindow();
    const Size area = host ? host->drawingAreaCurrentSize() : Size{};
    const Size size = window.currentSize();
    const Point centred{(area.width - size.width) / 2, (area.height - size.height) / 2};
    std::optional<qt::RememberedPlace> left;
    if (wanted == Point{} || wanted == centred)
        left = qt::recallPlace(qt::windowMemoryKey(window));
    // A place off the area (a smaller screen since, say) is not used.
    const QRect space = qt::frameSpace(*sub);
    if (left && !space.contains(left->frame))
        left.reset();
    if (left) {
        // A second window of the kind open at once stands clear of the first.
        QRect frame = left->frame;
        frame.moveTopLeft(clearOfOthers(*sub, frame.topLeft(), frame.size(), space));
        sub->setGeometry(frame);
        m_keyFilter->moved(*sub);
        peer.placedAt = framePosition(sub);
    }
    // Maximised, its normal place is the one it stood at before.
    peer.normalFrame = sub->geometry();
    if (!left || !left->maximised)
        return;
    sub->showMaximized();
    // The window learns the size it has maximised, as when the user
    // maximises it: its form grows with it (a window scrolling its form
    // keeps the form's size).
    QWidget *inner = sub->widget();
    if (!inner || dynamic_cast<qt::ScrollingFrame *>(inner))
        return;
    const Size now{inner->width(), inner->height()};
    if (now.width > 0 && now.height > 0 && now != window.currentSize())
        gui().post(ev::kResize, std::vector<std::int64_t>{now.width, now.height}, {}, window.id());
}

void QtFrontEnd::keepWhereLeft(const Widget &widget, const Peer &peer)
{
    const auto *window = dynamic_cast<const Window *>(&widget);
    QMdiSubWindow *sub = heldSubWindow(peer.frame);
    if (!window || !sub || sub->isHidden() || sub->isMinimized())
        return;
    const bool maximised = sub->isMaximized();
    const std::optional<QRect> normal = maximised ? peer.normalFrame : std::optional<QRect>(sub->geometry());
    if (!normal || normal->isEmpty())
        return;
    // Not worth a box on every close: the window opens as before next time.
    if (const Status kept = qt::rememberPlace(qt::windowMemoryKey(*window), {*normal, maximised}); !kept)
        Diagnostyka::instance()->raportujBlad(
            RuntimeError("The place of window \"" + window->title() + "\" was not kept: " + kept.message()));
}

} // namespace zv
