// The small conversions the parts of the desktop front-end share: texts
// between the objects' form (CR LF lines, "~" shortcut marks) and Qt's, the
// value a one-line field shows, where a child peer goes and how its position
// is flipped, and finding the object behind a peer.
#include "platform/ui/qt/QtPeerTools.h"

#include "platform/runtime/Text.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PoleDaty.h"
#include "platform/ui/PoleLiczby.h"
#include "platform/ui/PoleTekstowe.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStyle>

namespace zv::qtpeers {

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

QString lines(const std::string &text)
{
    QString s = qs(text);
    s.replace("\r\n", "\n");
    s.replace('\r', '\n');
    return s;
}

std::string shownText(Widget &widget)
{
    if (auto *text = dynamic_cast<PoleTekstowe *>(&widget))
        return text->pobierzDana();
    if (auto *number = dynamic_cast<PoleLiczby *>(&widget))
        return number->text();
    if (auto *date = dynamic_cast<PoleDaty *>(&widget))
        return date->text();
    return {};
}

bool holdsTyped(Widget &widget, const std::string &typed)
{
    if (auto *text = dynamic_cast<PoleTekstowe *>(&widget))
        return text->pobierzDana() == typed;
    if (auto *number = dynamic_cast<PoleLiczby *>(&widget)) {
        std::optional<Decimal> value = number->parse(typed);
        return value && *value == number->pobierzDana();
    }
    if (auto *date = dynamic_cast<PoleDaty *>(&widget)) {
        // Text that is no date is kept as typed.
        std::optional<Date> value = PoleDaty::parse(typed);
        return value ? date->untakenText().empty() && *value == date->pobierzDana()
                     : date->untakenText() == text::trim(typed);
    }
    return false;
}

std::string objectLines(const QString &text)
{
    QString s = text;
    s.replace("\r\n", "\n");
    s.replace("\n", "\r\n");
    return s.toStdString();
}

QWidget *containerOf(QWidget *peer)
{
    if (auto *scroll = qobject_cast<QScrollArea *>(peer); scroll && scroll->widget())
        return scroll->widget();
    return peer;
}

int flipHeight(const Widget &parent)
{
    int height = parent.currentSize().height;
    if (auto *panel = dynamic_cast<const Panel *>(&parent))
        height = std::max(height, panel->contentSize().height);
    return height;
}

void post(int code, EventParam mp1, WidgetId target)
{
    gui().post(code, std::move(mp1), {}, target);
}

QString menuText(const std::string &caption)
{
    QString s = qs(caption);
    s.replace('&', "&&");
    s.replace('~', '&');
    return s;
}

std::vector<std::int64_t> upward(const QWidget &peer, QPoint local)
{
    return {local.x(), peer.height() - local.y()};
}

QWidget *objectPeerAt(QWidget &top, QPoint pos)
{
    QWidget *w = top.childAt(pos);
    for (w = w ? w : &top; w; w = w->parentWidget()) {
        if (w->property(kIdProperty).isValid())
            return w;
        if (w == &top)
            break;
    }
    return nullptr;
}

bool isWindow(const QObject &object)
{
    return object.isWidgetType() && static_cast<const QWidget &>(object).isWindow();
}

WidgetId idOf(const QObject *object)
{
    for (; object; object = object->parent()) {
        QVariant id = object->property(kIdProperty);
        if (id.isValid())
            return id.toULongLong();
        if (isWindow(*object))
            return kNoTarget;
    }
    return kNoTarget;
}

void widenOpenedList(QComboBox &combo)
{
    QAbstractItemView *list = combo.view();
    int width = list->sizeHintForColumn(0) + 2 * list->frameWidth();
    if (combo.count() > combo.maxVisibleItems())
        width += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setMinimumWidth(width);
}

bool insideLinesEditor(QObject *object)
{
    for (; object; object = object->parent()) {
        if (auto *edit = qobject_cast<QPlainTextEdit *>(object))
            return !edit->isReadOnly();
    }
    return false;
}

} // namespace zv::qtpeers
