// The sync of the objects' state to their peers: what a created or changed
// object holds (its caption, value, rows or items, tabs, whether it is
// enabled and shown) reaches its native widget, marked as no input of the
// user's. Every change an object reports comes here first, so a peer shows
// its object's state by one way whatever changed it.
#include "platform/ui/qt/QtFrontEnd.h"

#include "platform/runtime/Text.h"
#include "platform/ui/Browser.h"
#include "platform/ui/GrupaOpcji.h"
#include "platform/ui/GrupaZakladek.h"
#include "platform/ui/Gui.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Panel.h"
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
#include "platform/ui/WdgStaticScalable.h"
#include "platform/ui/WdgToolbar.h"
#include "platform/ui/WdgTreeViewScalable.h"
#include "platform/ui/Window.h"
#include "platform/ui/qt/ListColumns.h"
#include "platform/ui/qt/QtBrowserModel.h"
#include "platform/ui/qt/QtKeyFilter.h"
#include "platform/ui/qt/QtPeerTools.h"
#include "platform/ui/qt/WindowPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <map>

namespace zv {

using namespace qtpeers;

namespace {

void bringToFront(QWidget &frame)
{
    // Drawing into memory has no stacking of windows.
    if (frame.isWindow() && QGuiApplication::platformName() == "offscreen")
        return;
    frame.raise();
}

} // namespace

void QtFrontEnd::syncAll(Widget &widget)
{
    Peer *p = find(widget);
    if (!p)
        return;
    Syncing guard(m_keyFilter->syncing);
    if (auto *edit = qobject_cast<QLineEdit *>(p->widget.data())) {
        if (auto *field = dynamic_cast<PoleTekstowe *>(&widget)) {
            edit->setMaxLength(field->bufferLength() > 0 ? field->bufferLength() : 32767);
            edit->setEchoMode(field->unReadable ? QLineEdit::Password : QLineEdit::Normal);
        }
    }
    if (auto *edit = qobject_cast<QPlainTextEdit *>(p->widget.data())) {
        auto &description = static_cast<PoleOpisu &>(widget);
        edit->setReadOnly(!description.editable);
        edit->setLineWrapMode(description.wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        edit->setVerticalScrollBarPolicy(description.scroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
    if (auto *window = dynamic_cast<Window *>(&widget);
        window && !widget.parent() && window->minSize.width > 0)
        p->widget->setMinimumSize(window->minSize.width, window->minSize.height);
    if (auto *area = qobject_cast<QMdiArea *>(p->widget.data())) {
        Window *top = widget.window();
        area->setViewMode(top && top->hosting == Window::Hosting::Tabs ? QMdiArea::TabbedView
                                                                       : QMdiArea::SubWindowView);
        area->setTabsClosable(true);
    }
    if (auto *still = dynamic_cast<WdgStaticScalable *>(&widget); still && still->fontSize() > 0) {
        QFont font = QApplication::font();
        // As for toolbar labels: a font size counts a line's whole height.
        font.setPixelSize(std::max(1, still->fontSize() * 3 / 4));
        font.setBold(still->fontBold());
        p->widget->setFont(font);
    }
    if (auto *picture = dynamic_cast<Rysunek *>(&widget))
        static_cast<QLabel *>(p->widget.data())
            ->setPixmap(m_icons.picture(picture->icon(), qt::IconSize::Large));
    place(widget);
    syncCaption(widget, p->widget);
    syncValue(widget, *p);
    syncRows(widget, p->widget);
    if (dynamic_cast<GrupaZakladek *>(&widget))
        syncTabs(widget);
    p->widget->setEnabled(widget.isEnabled());
    if (widget.parent())
        syncVisible(widget, *p);
}

void QtFrontEnd::updated(Widget &widget, Aspect aspect)
{
    Peer *p = find(widget);
    if (!p)
        return;
    Syncing guard(m_keyFilter->syncing);
    switch (aspect) {
    case Aspect::Geometry: placeTree(widget); break;
    case Aspect::Caption: syncCaption(widget, p->widget); break;
    case Aspect::Value: syncValue(widget, *p); break;
    case Aspect::Enabled: p->widget->setEnabled(widget.isEnabled()); break;
    case Aspect::Visible: syncVisible(widget, *p); break;
    case Aspect::Items:
    case Aspect::Rows:
        syncRows(widget, p->widget);
        if (dynamic_cast<GrupaZakladek *>(&widget))
            syncTabs(widget);
        break;
    case Aspect::ActiveTab: syncTabs(widget); break;
    case Aspect::Focus:
        if (!widget.parent()) {
            // An open sub-window brought forward from behind another (the
            // window menu) is told so, as one the user clicked into.
            bool forward = false;
            if (auto *sub = qobject_cast<QMdiSubWindow *>(p->frame.data())) {
                forward = sub->isVisible() && sub != m_keyFilter->lastFrame;
                // A minimised window comes back to the front as it was.
                if (sub->isMinimized())
                    sub->showNormal();
                if (sub->mdiArea())
                    sub->mdiArea()->setActiveSubWindow(sub);
                m_keyFilter->lastFrame = sub;
            }
            p->frame->activateWindow();
            bringToFront(*p->frame);
            focusInside(*p);
            if (forward)
                post(ev::kSetFocus, {}, widget.id());
        } else {
            p->widget->setFocus(Qt::OtherFocusReason);
        }
        m_keyFilter->lastFocus = widget.id();
        break;
    case Aspect::Other: syncAll(widget); break;
    }
}

void QtFrontEnd::syncCaption(Widget &widget, QWidget *peer)
{
    const QString caption = qs(widget.caption());
    if (auto *window = dynamic_cast<Window *>(&widget); window && !widget.parent()) {
        Peer *p = find(widget);
        for (QWidget *w : {peer, p ? p->frame.data() : nullptr}) {
            if (!w)
                continue;
            w->setWindowTitle(caption);
            if (window->icon > 0)
                w->setWindowIcon(m_icons.icon(window->icon));
        }
        return;
    }
    if (dynamic_cast<WdgToolbarPushButton *>(&widget) || dynamic_cast<WdgToolbarStatic *>(&widget)) {
        syncToolbarItem(widget, peer);
        return;
    }
    if (auto *menu = qobject_cast<QMenu *>(peer)) {
        menu->setTitle(menuText(widget.caption()));
        return;
    }
    if (auto *label = qobject_cast<QLabel *>(peer)) {
        label->setText(lines(widget.caption()));
    } else if (auto *box = qobject_cast<QCheckBox *>(peer)) {
        box->setText(caption);
    } else if (auto *group = qobject_cast<QGroupBox *>(peer)) {
        group->setTitle(caption);
    } else if (auto *button = qobject_cast<QPushButton *>(peer)) {
        auto &model = static_cast<PrzyciskZIkona &>(widget);
        // Blanks before a caption made room for the icon; ours stands beside it.
        button->setText(model.icon() > 0 ? caption.trimmed() : caption);
        if (model.icon() > 0) {
            button->setIcon(m_icons.icon(model.icon()));
            button->setIconSize(QSize(16, 16));
        } else {
            button->setIcon(QIcon());
        }
        button->setFocusPolicy(model.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        if (!model.helpLink.empty())
            button->setToolTip(qs(model.helpLink));
    }
    if (!widget.hint().empty())
        peer->setToolTip(qs(widget.hint()));
    // A button's function key is told by its tooltip (and to screen readers).
    if (auto *model = dynamic_cast<PrzyciskZIkona *>(&widget); model && model->shortcut() != 0) {
        const QString key = qs(keys::nameOf(model->shortcut()));
        const QString tip = peer->toolTip();
        if (!key.isEmpty() && !tip.endsWith("(" + key + ")"))
            peer->setToolTip(tip.isEmpty() ? key : tip + " (" + key + ")");
        peer->setAccessibleDescription(key);
    }
    if (widget.parent() && dynamic_cast<GrupaZakladek *>(widget.parent()))
        syncTabs(*widget.parent());
    // A widget without a size of its own takes what its text needs.
    if (widget.parent() && (widget.currentSize().width <= 0 || widget.currentSize().height <= 0))
        place(widget);
}

void QtFrontEnd::syncValue(Widget &widget, Peer &peer)
{
    auto tookTyped = [&] {
        auto typed = std::find_if(peer.pendingTexts.begin(), peer.pendingTexts.end(),
                                  [&](const std::string &t) { return holdsTyped(widget, t); });
        if (typed == peer.pendingTexts.end()) {
            peer.pendingTexts.clear();
            return false;
        }
        // The object took what the user typed; later typing stays in the peer.
        peer.pendingTexts.erase(peer.pendingTexts.begin(), typed + 1);
        return true;
    };
    if (auto *edit = qobject_cast<QLineEdit *>(peer.widget.data())) {
        if (tookTyped())
            return;
        std::string text = shownText(widget);
        if (edit->text().toStdString() != text)
            edit->setText(qs(text));
    } else if (auto *description = qobject_cast<QPlainTextEdit *>(peer.widget.data())) {
        if (tookTyped())
            return;
        const std::string &text = static_cast<PoleOpisu &>(widget).pobierzDana();
        if (objectLines(description->toPlainText()) != text)
            description->setPlainText(lines(text));
    } else if (auto *combo = qobject_cast<QComboBox *>(peer.widget.data())) {
        if (auto *month = dynamic_cast<PoleWyboruMiesiaca *>(&widget))
            combo->setCurrentIndex(month->pobierzDana() - 1);
        else
            combo->setCurrentIndex(static_cast<PoleZwijane &>(widget).position() - 1);
    } else if (auto *months = dynamic_cast<PrzyciskMiesiecy *>(&widget)) {
        for (int month = 1; month <= 12; ++month) {
            if (auto *button = peer.widget->findChild<QToolButton *>(QString("month%1").arg(month)))
                button->setChecked(months->isMarked(month));
        }
    } else if (auto *box = qobject_cast<QCheckBox *>(peer.widget.data())) {
        box->setChecked(static_cast<PoleZaznaczenia &>(widget).pobierzDana());
    }
}

namespace {

// A list that holds nothing yet may keep one blank row in its place; a
// highlight on it would look like something to choose.
bool onlyBlankRow(Browser &browser)
{
    if (browser.rowCount() != 1)
        return false;
    const std::vector<std::string> cells = browser.rowTexts(1);
    return std::all_of(cells.begin(), cells.end(),
                       [](const std::string &cell) { return text::trim(cell).empty(); });
}

} // namespace

void QtFrontEnd::syncRows(Widget &widget, QWidget *peer)
{
    if (qobject_cast<QMenu *>(peer)) {
        syncMenu(widget, peer);
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(peer)) {
        auto *dropDownPtr = dynamic_cast<PoleZwijane *>(&widget);
        if (!dropDownPtr)
            return; // a month chooser's months never change
        auto &dropDown = *dropDownPtr;
        combo->clear();
        for (int i = 1; i <= dropDown.itemCount(); ++i)
            combo->addItem(qs(dropDown.itemText(i)));
        combo->setCurrentIndex(dropDown.position() - 1);
        widenOpenedList(*combo);
        return;
    }
    if (auto *tree = qobject_cast<QTreeWidget *>(peer)) {
        if (auto *model = dynamic_cast<WdgTreeViewScalable *>(&widget))
            syncTree(*model, *tree);
        return;
    }
    auto *view = qobject_cast<QTableView *>(peer);
    auto *browser = dynamic_cast<Browser *>(&widget);
    if (!view || !browser)
        return;
    // The current row follows the object's; the column stays the one the
    // user is on, so that Enter edits that cell again, not the row's first.
    const auto *editable = dynamic_cast<PrzegladarkaEdytowalna *>(browser);
    int column = view->currentIndex().isValid() ? view->currentIndex().column()
                 : editable                     ? editable->colPos - 1
                                                : 0;
    if (auto *model = dynamic_cast<BrowserModel *>(view->model()))
        model->reload();
    // A tick is edited in one step: once the user set it, or left its row
    // for another, and the list shows its rows anew, the cell shows its
    // picture again, as the other cells do, and no check box stays over it.
    if (editable) {
        Field *editor = editable->editor();
        if (QWidget *box = editor && !editor->isDestroyed() ? this->peer(*editor) : nullptr;
            qobject_cast<QCheckBox *>(box) && box->isVisible() &&
            (box->property(kTickTakenProperty).toBool() || browser->nPos() != editable->editedCell().x)) {
            const bool focused = box->hasFocus();
            box->hide();
            if (focused)
                view->setFocus();
        }
    }
    qt::sizeColumns(*view, browser->columnWidths(), browser->headings());
    if (browser->nPos() > 0 && !onlyBlankRow(*browser)) {
        column = std::clamp(column, 0, std::max(0, view->model()->columnCount() - 1));
        QModelIndex current = view->model()->index(browser->nPos() - 1, column);
        view->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
        view->scrollTo(current);
    } else {
        view->selectionModel()->clearSelection();
    }
}

void QtFrontEnd::syncTree(WdgTreeViewScalable &model, QTreeWidget &tree)
{
    const std::vector<WdgTreeViewScalable::TreeItem *> items = model.items();
    // The items are built again only when they changed, so that marking an
    // item keeps what the user opened and where the view is scrolled.
    QStringList shape;
    for (const WdgTreeViewScalable::TreeItem *item : items) {
        int depth = 0;
        for (const auto *up = item->parent; up; up = up->parent)
            ++depth;
        shape << QString::number(depth) + ":" + QString::number(item->icon) + ":" + qs(item->caption);
    }
    const char *kShape = "zvTreeShape";
    std::vector<QTreeWidgetItem *> peers;
    if (tree.property(kShape).toStringList() != shape || tree.topLevelItemCount() == 0) {
        tree.clear();
        std::map<const WdgTreeViewScalable::TreeItem *, QTreeWidgetItem *> made;
        int number = 0;
        for (const WdgTreeViewScalable::TreeItem *item : items) {
            auto *entry = item->parent && made.count(item->parent) ? new QTreeWidgetItem(made[item->parent])
                                                                   : new QTreeWidgetItem(&tree);
            entry->setText(0, qs(item->caption));
            entry->setData(0, Qt::UserRole, ++number);
            if (item->icon > 0)
                entry->setIcon(0, QIcon(m_icons.picture(item->icon, qt::IconSize::Small)));
            made[item] = entry;
            peers.push_back(entry);
        }
        for (std::size_t i = 0; i < items.size(); ++i)
            peers[i]->setExpanded(items[i]->expanded);
        tree.setProperty(kShape, shape);
    } else {
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            peers.push_back(*it);
    }
    const auto found = std::find(items.begin(), items.end(), model.marked());
    if (found == items.end() || peers.size() != items.size()) {
        tree.setCurrentItem(nullptr);
        tree.clearSelection();
        return;
    }
    QTreeWidgetItem *current = peers[static_cast<std::size_t>(found - items.begin())];
    for (QTreeWidgetItem *up = current->parent(); up; up = up->parent())
        up->setExpanded(true);
    tree.setCurrentItem(current);
    tree.scrollToItem(current);
}

void QtFrontEnd::syncTabs(Widget &group)
{
    auto *tabsGroup = dynamic_cast<GrupaZakladek *>(&group);
    Peer *p = find(group);
    if (!tabsGroup || !p)
        return;
    auto *tabs = p->widget->findChild<QTabBar *>("tabs", Qt::FindDirectChildrenOnly);
    if (!tabs)
        return;
    Syncing guard(m_keyFilter->syncing);
    while (tabs->count() > 0)
        tabs->removeTab(tabs->count() - 1);
    // A tab taken out of the group keeps its place, hidden, so that the
    // bar's positions stay the group's numbers.
    for (std::size_t n = 0; n < tabsGroup->Zakladka.size(); ++n) {
        const Widget *page = tabsGroup->Zakladka[n];
        if (page->isDestroyed())
            continue;
        const int index = tabs->addTab(qs(page->caption()));
        tabs->setTabVisible(index, !tabsGroup->isHidden(static_cast<int>(n) + 1));
    }
    if (tabsGroup->active() >= 1)
        tabs->setCurrentIndex(tabsGroup->active() - 1);
    tabs->raise();
}

void QtFrontEnd::syncVisible(Widget &widget, Peer &peer)
{
    if (auto *menu = qobject_cast<QMenu *>(peer.widget.data())) {
        if (dynamic_cast<WdgMenuBar *>(widget.parent()))
            menu->menuAction()->setVisible(widget.isVisible());
        else if (!widget.isVisible())
            menu->hide();
        else if (auto *popUpMenu = dynamic_cast<WdgCustomMenu *>(&widget);
                 popUpMenu && popUpMenu->isPoppedUp())
            popUp(widget, menu);
        return;
    }
    if (widget.parent()) {
        peer.widget->setVisible(widget.isVisible());
        return;
    }
    if (!widget.isVisible()) {
        peer.frame->hide();
        return;
    }
    auto &shown = static_cast<Window &>(widget);
    const bool opening = !peer.frame->isVisible() && !peer.placedAt;
    const Point wanted = shown.currentPos();
    if (opening && shown.hosting == Window::Hosting::None)
        keepDesignedSize(shown, peer);
    peer.widget->show();
    // The window that holds the others and has no place of its own opens
    // maximised: the window manager gives it the free screen (without one,
    // the front-end does), and the size reaches the object as the user's.
    auto &window = static_cast<Window &>(widget);
    if (peer.frame->isWindow() && !peer.frame->isVisible() && !peer.placedAt &&
        window.hosting != Window::Hosting::None && window.currentPos() == Point{})
        qt::showMaximised(*peer.frame);
    else
        peer.frame->show();
    bringToFront(*peer.frame);
    // Placed again: the frame's size is known only once it is on screen.
    place(widget);
    if (opening)
        openWhereLeft(shown, peer, wanted);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(peer.frame.data()); sub && sub->mdiArea()) {
        sub->mdiArea()->setActiveSubWindow(sub);
        focusInside(peer);
    }
}

} // namespace zv
