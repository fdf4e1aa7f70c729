// What every window must be for a person to read and use it, checked on its
// peers: its frame lies on the screen (a sub-window inside the drawing
// area), every widget inside its window, no two input widgets overlap,
// every caption fits its widget, every field shows an input the user can
// reach, and a drop-down shows its value. A picture
// of the window goes to <build>/windows/<name>.png for a person to look at.
#pragma once

#include "platform/ui/Field.h"
#include "platform/ui/GrupaOpcji.h"
#include "platform/ui/PoleZwijane.h"
#include "platform/ui/WdgToolbar.h"
#include "platform/ui/Window.h"
#include "platform/ui/qt/QtFrontEnd.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zv::testing {

inline bool isInput(QWidget *w)
{
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
           qobject_cast<QAbstractButton *>(w) || qobject_cast<QPlainTextEdit *>(w);
}

// The room a caption needs in its widget.
inline int captionRoom(QWidget *w)
{
    if (auto *label = qobject_cast<QLabel *>(w); label && !label->text().isEmpty() && !label->wordWrap()) {
        int widest = 0;
        for (const QString &line : label->text().split('\n'))
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
        return widest + label->contentsMargins().left() + label->contentsMargins().right();
    }
    if (auto *button = qobject_cast<QPushButton *>(w); button && !button->text().isEmpty())
        return button->fontMetrics().horizontalAdvance(button->text()) + (button->icon().isNull() ? 0 : 16) +
               8;
    if (auto *box = qobject_cast<QCheckBox *>(w); box && !box->text().isEmpty())
        return box->fontMetrics().horizontalAdvance(box->text()) +
               box->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4;
    return 0;
}

inline std::string text(const QRect &r)
{
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
           std::to_string(r.y());
}

// Where a label's text stands in its window's terms.
inline QRect captionRect(QLabel &label, QWidget &own)
{
    int widest = 0;
    for (const QString &line : label.text().split('\n'))
        widest = std::max(widest, label.fontMetrics().horizontalAdvance(line));
    QRect text = QStyle::alignedRect(label.layoutDirection(), label.alignment(),
                                     QSize(widest, label.fontMetrics().height()), label.contentsRect());
    return QRect(label.mapTo(&own, text.topLeft()), text.size())
        .intersected(QRect(label.mapTo(&own, QPoint(0, 0)), label.size()));
}

inline std::string nameOf(QWidget *w)
{
    std::string text;
    if (auto *label = qobject_cast<QLabel *>(w))
        text = label->text().toStdString();
    else if (auto *button = qobject_cast<QAbstractButton *>(w))
        text = button->text().toStdString();
    return std::string(w->metaObject()->className()) + " \"" + text + "\"";
}

// The widgets the user sees of the window's object tree, with their objects.
inline void visiblePeers(QtFrontEnd &qt, Widget &widget, std::vector<std::pair<Widget *, QWidget *>> &out)
{
    for (const auto &child : widget.children()) {
        if (child->isDestroyed())
            continue;
        QWidget *peer = qt.peer(*child);
        // Menus are windows of their own, shown only when opened.
        if (!peer || peer->isWindow() || !peer->isVisibleTo(peer->window()))
            continue;
        out.emplace_back(child.get(), peer);
        visiblePeers(qt, *child, out);
    }
}

// `whole`: the frame must lie whole on the screen (the test screen of the
// offscreen platform is smaller than the main window).
inline void checkLayout(QtFrontEnd &qt, Window &window, const std::string &name, bool whole = true)
{
    SCOPED_TRACE(name);
    QWidget *own = qt.peer(window);
    ASSERT_NE(own, nullptr);
    QWidget *frame = own->window();
    // A sub-window holds the window, or a scrolling frame holding it.
    QMdiSubWindow *sub = nullptr;
    for (QWidget *up = own->parentWidget(); up && !sub && !up->isWindow(); up = up->parentWidget())
        sub = qobject_cast<QMdiSubWindow *>(up);
    if (sub && sub->mdiArea()) {
        EXPECT_TRUE(sub->mdiArea()->viewport()->rect().contains(sub->geometry()))
            << "the sub-window " << text(sub->geometry()) << " lies inside the drawing area "
            << text(sub->mdiArea()->viewport()->rect());
        frame = sub;
    } else if (whole) {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(screen.contains(frame->frameGeometry()))
            << "the window " << text(frame->frameGeometry()) << " lies on the screen " << text(screen);
    }
    std::vector<std::pair<Widget *, QWidget *>> peers;
    visiblePeers(qt, window, peers);
    QWidget *toolbar = nullptr;
    for (const auto &[object, peer] : peers) {
        if (dynamic_cast<WdgToolbar *>(object) && object->parent() == &window)
            toolbar = peer;
    }
    std::vector<std::pair<QWidget *, QRect>> inputs;
    for (const auto &[object, peer] : peers) {
        if (!own->isAncestorOf(peer))
            continue;
        // Inside its window: the part of the peer the window shows.
        const QRect inWindow(peer->mapTo(own, QPoint(0, 0)), peer->size());
        QWidget *scroller = peer->parentWidget();
        bool scrolled = false;
        for (QWidget *up = scroller; up && up != own; up = up->parentWidget())
            scrolled = scrolled || up->objectName() == "page";
        if (!scrolled) {
            EXPECT_TRUE(own->rect().contains(inWindow))
                << nameOf(peer) << " " << text(inWindow) << " lies outside its window " << text(own->rect());
        }
        // A frame or a page cuts off what sticks out of it.
        EXPECT_TRUE(scroller->rect().contains(peer->geometry()))
            << nameOf(peer) << " " << text(peer->geometry()) << " sticks out of " << nameOf(scroller) << " "
            << text(scroller->rect());
        // Nothing of the window hides under its toolbar band.
        if (toolbar && scroller == own && peer != toolbar) {
            EXPECT_FALSE(peer->geometry().intersects(toolbar->geometry()))
                << nameOf(peer) << " " << text(peer->geometry()) << " lies under the toolbar "
                << text(toolbar->geometry());
        }
        if (int room = captionRoom(peer); room > 0) {
            EXPECT_LE(room, peer->width() + 2) << nameOf(peer) << " does not fit its caption";
        }
        // A field is something to fill in: an input, or a row or block of them.
        if (dynamic_cast<Field *>(object)) {
            EXPECT_TRUE(isInput(peer) || !peer->findChildren<QAbstractButton *>().isEmpty() ||
                        !peer->findChildren<QLineEdit *>().isEmpty())
                << nameOf(peer) << " shows no input for its field " << object->className();
        }
        if (auto *combo = qobject_cast<QComboBox *>(peer)) {
            EXPECT_GE(combo->height(), combo->sizeHint().height() - 4)
                << nameOf(peer) << " is too low to show";
            if (auto *dropDown = dynamic_cast<PoleZwijane *>(object); dropDown && dropDown->position() > 0) {
                EXPECT_EQ(combo->currentText().toStdString(), dropDown->itemText(dropDown->position()))
                    << nameOf(peer) << " hides its value";
            }
            if (auto *month = dynamic_cast<PoleWyboruMiesiaca *>(object)) {
                EXPECT_EQ(combo->currentIndex(), month->pobierzDana() - 1)
                    << nameOf(peer) << " hides its month";
            }
        }
        if (auto *list = qobject_cast<QTableView *>(peer)) {
            QFont bold = list->horizontalHeader()->font();
            bold.setBold(true);
            for (int c = 0; c < list->model()->columnCount(); ++c) {
                const QString heading = list->model()->headerData(c, Qt::Horizontal).toString();
                for (const QString &line : heading.split('\n')) {
                    EXPECT_LE(QFontMetrics(bold).horizontalAdvance(line),
                              list->horizontalHeader()->sectionSize(c))
                        << nameOf(peer) << ": the heading \"" << line.toStdString()
                        << "\" does not fit its column";
                }
            }
        }
        if (isInput(peer) && !qobject_cast<QComboBox *>(peer->parentWidget()))
            inputs.emplace_back(peer, QRect(peer->mapTo(own, QPoint(0, 0)), peer->size()));
    }
    // No caption runs under an input widget beside it.
    for (const auto &[object, peer] : peers) {
        auto *label = qobject_cast<QLabel *>(peer);
        if (!label || label->text().isEmpty() || label->wordWrap() || !own->isAncestorOf(label))
            continue;
        const QRect caption = captionRect(*label, *own);
        for (const auto &[input, where] : inputs) {
            if (input->parentWidget() == label->parentWidget()) {
                EXPECT_FALSE(caption.intersects(where)) << nameOf(label) << " runs under " << nameOf(input);
            }
        }
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        for (std::size_t j = i + 1; j < inputs.size(); ++j) {
            if (inputs[i].first->parentWidget() != inputs[j].first->parentWidget())
                continue;
            EXPECT_FALSE(inputs[i].second.intersects(inputs[j].second))
                << nameOf(inputs[i].first) << " overlaps " << nameOf(inputs[j].first);
        }
    }
    QDir(ZV_BINARY_DIR).mkpath("windows");
    const QString path = QDir(ZV_BINARY_DIR).filePath("windows/" + QString::fromStdString(name) + ".png");
    EXPECT_TRUE(frame->grab().save(path, "PNG")) << path.toStdString();
}

} // namespace zv::testing
