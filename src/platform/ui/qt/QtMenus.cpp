// Menus and toolbars: a menu's items with their shortcuts and the dark
// scheme, a pop-up menu at its place in its owner, and a toolbar's buttons
// and labels laid out along the band at the top of a window.
#include "platform/ui/qt/QtFrontEnd.h"

#include "platform/ui/Gui.h"
#include "platform/ui/WdgCustomMenu.h"
#include "platform/ui/WdgToolbar.h"
#include "platform/ui/Window.h"
#include "platform/ui/qt/QtPeerTools.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace zv {

using namespace qtpeers;

namespace {

// Room left and right of a toolbar label's text.
constexpr int kLabelMargin = 4;
// The background colour code of toolbar buttons in the larger toolbar look:
// a raised face. Other negative codes (-255) leave the button flat on the bar.
constexpr int kRaisedFace = -34;

// A colour number: 0 to 15 the basic palette (3 magenta, 4 green), a larger
// one red + 256 * green + 65536 * blue. Negative numbers are the desktop's
// own colours: none of ours.
std::optional<QColor> colourOf(int code)
{
    static const QColor kPalette[16] = {
        QColor(255, 255, 255), QColor(0, 0, 255),   QColor(255, 0, 0),   QColor(255, 0, 255),
        QColor(0, 160, 0),     QColor(0, 255, 255), QColor(255, 255, 0), QColor(192, 192, 192),
        QColor(128, 128, 128), QColor(0, 0, 128),   QColor(128, 0, 0),   QColor(128, 0, 128),
        QColor(0, 128, 0),     QColor(0, 128, 128), QColor(128, 128, 0), QColor(0, 0, 0),
    };
    if (code < 0)
        return std::nullopt;
    if (code < 16)
        return kPalette[code];
    return QColor(code & 0xFF, (code >> 8) & 0xFF, (code >> 16) & 0xFF);
}

// The colours of a menu (and its bar) in the dark scheme.
QPalette darkPalette()
{
    QPalette palette = QApplication::palette();
    const QColor dark(45, 45, 45);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, dark);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(130, 130, 130));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(130, 130, 130));
    return palette;
}

} // namespace

void QtFrontEnd::layoutToolbar(Widget &toolbar)
{
    Peer *bar = find(toolbar);
    Widget *holder = toolbar.parent();
    if (!bar || !holder)
        return;
    Size size = toolbar.currentSize();
    if (!holder->parent()) {
        // A window's toolbar: the band along its top edge, as wide as the window.
        QWidget *windowPeer = peer(*holder);
        bar->widget->setGeometry(0, 0, windowPeer ? windowPeer->width() : size.width, size.height);
    } else {
        Point pos = toolbar.currentPos();
        bar->widget->setGeometry(pos.x, flipHeight(*holder) - pos.y - size.height, size.width, size.height);
    }
    // The items stand where the toolbar laid them out, but a label takes the
    // room its text needs: all of it when it sizes itself to its text, never
    // more than that otherwise ("!" beside a button is not ten buttons wide).
    // The items after a label move by the difference.
    int shift = 0;
    for (const auto &child : toolbar.children()) {
        Peer *item = child->isDestroyed() ? nullptr : find(*child);
        if (!item)
            continue;
        // Hints and kinds are plain members, set after the items were made.
        if (auto *button = dynamic_cast<WdgToolbarPushButton *>(child.get()))
            item->widget->setToolTip(qs(button->helpLink));
        else
            syncToolbarItem(*child, item->widget, /*relayout=*/false);
        Point pos = child->currentPos();
        Size own = child->currentSize();
        int width = own.width;
        int height = own.height > 0 ? own.height : size.height;
        auto *label = dynamic_cast<WdgToolbarStatic *>(child.get());
        if (auto *text = qobject_cast<QLabel *>(item->widget.data());
            text && label && !label->isSeparator()) {
            int needed = text->fontMetrics().horizontalAdvance(text->text()) + 2 * kLabelMargin;
            width = label->autoSize ? needed : std::min(width, needed);
        }
        item->widget->setGeometry(pos.x + shift, size.height - pos.y - height, width, height);
        if (!WdgToolbar::leftOut(*child))
            shift += width - own.width;
    }
}

void QtFrontEnd::syncToolbarItem(Widget &item, QWidget *peer, bool relayout)
{
    if (auto *button = dynamic_cast<WdgToolbarPushButton *>(&item)) {
        auto *tool = qobject_cast<QToolButton *>(peer);
        if (!tool)
            return;
        auto *bar = dynamic_cast<WdgToolbar *>(item.parent());
        qt::IconSize size = bar && bar->largeIcons ? qt::IconSize::Large : qt::IconSize::Small;
        tool->setIcon(QIcon(m_icons.picture(button->icon(), size)));
        tool->setIconSize(QSize(static_cast<int>(size), static_cast<int>(size)));
        tool->setToolTip(qs(button->helpLink));
        // Flat on the bar, or a raised face for the larger look.
        tool->setAutoRaise(button->colorBG != kRaisedFace);
        QPalette palette = tool->palette();
        if (std::optional<QColor> colour = colourOf(button->colorBG))
            palette.setColor(QPalette::Button, *colour);
        else
            palette.setColor(QPalette::Button, QApplication::palette().color(QPalette::Button));
        tool->setPalette(palette);
        return;
    }
    auto *label = qobject_cast<QLabel *>(peer);
    auto &model = static_cast<WdgToolbarStatic &>(item);
    if (!label)
        return;
    if (model.isSeparator()) {
        label->clear();
        label->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    } else {
        label->setFrameStyle(QFrame::NoFrame);
        label->setText(lines(model.caption()));
        label->setContentsMargins(kLabelMargin, 0, kLabelMargin, 0);
        QFont font = QApplication::font();
        // A font size counts a text line's whole height; Qt's pixel size
        // is the letters' em, about three quarters of it.
        if (model.fontSize > 0)
            font.setPixelSize(std::max(1, model.fontSize * 3 / 4));
        font.setBold(model.fontBold);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(
            QPalette::WindowText,
            colourOf(model.colorFG).value_or(QApplication::palette().color(QPalette::WindowText)));
        label->setPalette(palette);
    }
    if (relayout && item.parent())
        layoutToolbar(*item.parent());
}

void QtFrontEnd::syncMenu(Widget &widget, QWidget *peer)
{
    auto *menu = qobject_cast<QMenu *>(peer);
    auto *model = dynamic_cast<WdgCustomMenu *>(&widget);
    if (!menu || !model)
        return;
    if (model->UseImmersiveDarkMode) {
        menu->setPalette(darkPalette());
        if (auto *bar = qobject_cast<QMenuBar *>(menu->parentWidget())) {
            bar->setPalette(darkPalette());
            bar->setAutoFillBackground(true);
        }
    }
    menu->clear();
    const WidgetId id = widget.id();
    int number = 0;
    for (const WdgCustomMenu::Item &item : model->items()) {
        ++number;
        if (item.style == WdgCustomMenu::kSeparator) {
            menu->addSeparator();
            continue;
        }
        QAction *action = nullptr;
        if (item.submenu && !item.submenu->isDestroyed()) {
            auto *sub = qobject_cast<QMenu *>(ensurePeer(*item.submenu));
            if (!sub)
                continue;
            sub->setTitle(menuText(item.caption));
            action = menu->addMenu(sub);
        } else {
            // The choice goes to the menu object, which runs the item's action.
            action = menu->addAction(menuText(item.caption));
            // The key shown after the tab works as the item's shortcut.
            if (const qsizetype tab = action->text().indexOf('\t'); tab >= 0) {
                action->setShortcut(QKeySequence::fromString(action->text().mid(tab + 1).trimmed(),
                                                             QKeySequence::PortableText));
                action->setText(action->text().left(tab));
            }
            QObject::connect(action, &QAction::triggered, menu,
                             [id, number] { post(ev::kItemSelected, number, id); });
        }
        action->setEnabled(item.enabled);
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
    }
}

void QtFrontEnd::popUp(Widget &menu, QWidget *peer)
{
    auto *qmenu = qobject_cast<QMenu *>(peer);
    if (!qmenu)
        return;
    // At the menu's place in its owner: lower-left corner, y upwards.
    Point pos = menu.currentPos();
    QWidget *owner = menu.parent() ? this->peer(*menu.parent()) : nullptr;
    QPoint global = owner ? owner->mapToGlobal(QPoint(pos.x, owner->height() - pos.y)) : QCursor::pos();
    qmenu->popup(global);
}

} // namespace zv
