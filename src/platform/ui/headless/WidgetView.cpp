#include "platform/ui/headless/WidgetView.h"

#include "platform/runtime/Text.h"
#include "platform/runtime/Value.h"
#include "platform/ui/Bitmapa.h"
#include "platform/ui/Browser.h"
#include "platform/ui/Field.h"
#include "platform/ui/GrupaZakladek.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PoleDaty.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZwijane.h"
#include "platform/ui/WdgCustomMenu.h"
#include "platform/ui/WdgTreeViewScalable.h"
#include "platform/ui/Window.h"
#include "platform/ui/headless/Script.h"

#include <map>

namespace zv::headless {
namespace {

std::string geometry(const Widget &w)
{
    const Point p = w.currentPos();
    const Size s = w.currentSize();
    return "{" + std::to_string(p.x) + ", " + std::to_string(p.y) + "} {" + std::to_string(s.width) + ", " +
           std::to_string(s.height) + "}";
}

// Enabled and visible as the user finds it: a widget inside a hidden tab
// page or a disabled frame is hidden or disabled too.
bool enabledUpToWindow(const Widget &w)
{
    for (const Widget *p = &w; p; p = p->parent()) {
        if (!p->isEnabled())
            return false;
    }
    return true;
}

bool visibleUpToWindow(const Widget &w)
{
    for (const Widget *p = &w; p; p = p->parent()) {
        if (!p->isVisible())
            return false;
    }
    return true;
}

// The value a user reads off the widget; "" for widgets that hold none.
std::string shownValue(Widget &w)
{
    if (auto *field = dynamic_cast<Field *>(&w)) {
        // A password field shows a mark for every character, as on the desktop.
        if (auto *edit = dynamic_cast<PoleTekstowe *>(field); edit && edit->unReadable)
            return maskedText(edit->pobierzDana());
        // Text typed that is no date stays in the field as typed.
        if (auto *date = dynamic_cast<PoleDaty *>(field); date && !date->untakenText().empty())
            return date->untakenText();
        return plainCellText(field->value());
    }
    if (auto *list = dynamic_cast<Browser *>(&w))
        return std::to_string(list->nPos()) + "/" + std::to_string(list->rowCount());
    if (auto *tabs = dynamic_cast<GrupaZakladek *>(&w)) {
        const int active = tabs->active();
        return active >= 1 && active <= static_cast<int>(tabs->Zakladka.size())
                   ? tabs->Zakladka[static_cast<std::size_t>(active - 1)]->caption()
                   : std::string();
    }
    if (auto *tree = dynamic_cast<WdgTreeViewScalable *>(&w))
        return tree->marked() ? tree->marked()->caption : std::string();
    return {};
}

std::string captionOrHint(const Widget &w)
{
    if (dynamic_cast<const WdgCustomMenu *>(&w))
        return menuCaption(w.caption());
    if (!w.caption().empty())
        return w.caption();
    return w.hint().empty() ? w.helpLink : w.hint();
}

void collectFields(Widget &root, std::vector<Field *> &out)
{
    for (const auto &child : root.children()) {
        if (child->isDestroyed())
            continue;
        if (auto *field = dynamic_cast<Field *>(child.get()))
            out.push_back(field);
        collectFields(*child, out);
    }
}

// A menu item as the desktop shows it: its caption, the key that runs it,
// greyed or not, its check mark, the arrow of a sub-menu; "---" a separator.
std::string menuItemView(const WdgCustomMenu::Item &item)
{
    if (item.style == WdgCustomMenu::kSeparator)
        return "---";
    std::string key;
    if (const std::size_t tab = item.caption.find('\t'); tab != std::string::npos) {
        key = text::trim(item.caption.substr(tab + 1));
        // "CTRL+SHIFT+O" reads "Ctrl+Shift+O": Ctrl, Alt and Shift before the key.
        const std::optional<int> code = keys::codeOf(key);
        const int plain = code ? *code & ~(keys::kCtrl | keys::kAlt | keys::kShift) : 0;
        if (code && !keys::nameOf(plain).empty()) {
            key.clear();
            for (const auto &[bit, name] : {std::pair{keys::kCtrl, "Ctrl+"}, std::pair{keys::kAlt, "Alt+"},
                                            std::pair{keys::kShift, "Shift+"}}) {
                if (*code & bit)
                    key += name;
            }
            key += keys::nameOf(plain);
        }
    }
    return quotedText(menuCaption(item.caption)) + " " + quotedText(key) + " " +
           (item.enabled ? "enabled" : "disabled") + (item.checked ? " checked" : "") +
           (item.submenu ? " submenu" : "");
}

// A widget's number in the form's field array ("3"), a field's place among
// the window's fields for one without ("#12"), "-" for the rest.
using Numbers = std::map<const Widget *, std::string>;

void describe(Widget &w, int depth, const Numbers &numbers, std::vector<std::string> &lines)
{
    const auto number = numbers.find(&w);
    lines.push_back("ELEMENT: " + std::string(static_cast<std::size_t>(depth) * 2, ' ') +
                    std::string(w.className()) + " " +
                    (number == numbers.end() ? std::string("-") : number->second) + " " +
                    quotedText(captionOrHint(w)) + " = " + quotedText(shownValue(w)) + " " +
                    (enabledUpToWindow(w) ? "enabled" : "disabled") + " " +
                    (visibleUpToWindow(w) ? "visible" : "hidden") + " " + geometry(w));
    const std::string inner(static_cast<std::size_t>(depth + 1) * 2, ' ');
    // What the user can pick: a drop-down's items on one line, a menu's
    // items a line each (a sub-menu's items under its own line below).
    if (auto *dropDown = dynamic_cast<PoleZwijane *>(&w)) {
        std::string items;
        for (int i = 1; i <= dropDown->itemCount(); ++i)
            items += (i > 1 ? " | " : "") + std::to_string(i) + " " + quotedText(dropDown->itemText(i));
        lines.push_back("POZYCJE: " + inner + items);
    }
    // The tabs the user finds in a tab group, in order (a tab taken out of
    // the group is not among them; its page's line still follows, hidden).
    if (auto *tabs = dynamic_cast<GrupaZakladek *>(&w)) {
        std::string shown;
        for (std::size_t i = 0; i < tabs->Zakladka.size(); ++i) {
            if (!tabs->isHidden(static_cast<int>(i) + 1))
                shown += (shown.empty() ? "" : " | ") + quotedText(tabs->Zakladka[i]->caption());
        }
        lines.push_back("ZAKŁADKI: " + inner + shown);
    }
    if (auto *menu = dynamic_cast<WdgCustomMenu *>(&w)) {
        for (const WdgCustomMenu::Item &item : menu->items())
            lines.push_back("POZYCJA: " + inner + menuItemView(item));
    }
    for (const auto &child : w.children()) {
        if (!child->isDestroyed())
            describe(*child, depth + 1, numbers, lines);
    }
}

std::string joined(const std::vector<std::string> &cells)
{
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i)
        out += (i ? " | " : "") + escapeText(cells[i]);
    return out;
}

// A cell as the user sees it; a picture by its icon number.
std::string shownCell(const Value &value)
{
    if (auto picture = value.objectAs<Bitmapa>())
        return picture->nIkona == 0 ? std::string() : "[ikona " + std::to_string(picture->nIkona) + "]";
    return plainCellText(value);
}

} // namespace

std::string menuCaption(std::string_view caption)
{
    caption = caption.substr(0, caption.find('\t'));
    std::string out;
    for (char c : caption) {
        if (c != '~')
            out += c;
    }
    return text::trim(out);
}

std::vector<Field *> fieldsOf(Window &window)
{
    std::vector<Field *> fields;
    collectFields(window, fields);
    return fields;
}

std::vector<std::string> windowView(Window &window)
{
    Numbers numbers;
    for (int n = 1; n <= window.fieldCount(); ++n) {
        if (const Field *field = window.fieldByNumber(n))
            numbers.emplace(field, std::to_string(n));
    }
    const std::vector<Field *> fields = fieldsOf(window);
    for (std::size_t i = 0; i < fields.size(); ++i)
        numbers.emplace(fields[i], "#" + std::to_string(i + 1)); // kept where the form numbers it
    std::vector<std::string> lines{"WIDOK: " + escapeText(window.title()) + " " + geometry(window)};
    // The drawing area is the window's inside: its widgets stand at the
    // window's own level.
    for (const auto &child : window.children()) {
        if (child->isDestroyed())
            continue;
        if (child.get() != window.drawingArea()) {
            describe(*child, 0, numbers, lines);
            continue;
        }
        for (const auto &inner : child->children()) {
            if (!inner->isDestroyed())
                describe(*inner, 0, numbers, lines);
        }
    }
    return lines;
}

std::vector<std::string> listView(Browser &list)
{
    std::vector<std::string> lines{"LISTA: " + joined(list.headings())};
    for (int row = 1; row <= list.rowCount(); ++row) {
        std::vector<std::string> cells;
        for (const Value &value : list.rowValues(row))
            cells.push_back(shownCell(value));
        lines.push_back("WIERSZ " + std::to_string(row) + (row == list.nPos() ? "*" : "") + ": " +
                        joined(cells));
    }
    return lines;
}

} // namespace zv::headless
