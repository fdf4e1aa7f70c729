#include "platform/ui/WdgCustomMenu.h"

#include "platform/runtime/Text.h"

namespace zv {

WdgCustomMenu::WdgCustomMenu(Widget *owner, std::string title) : Widget(owner)
{
    setCaption(std::move(title));
}

void WdgCustomMenu::addItem(std::string caption, std::function<void()> action, int style)
{
    Item item;
    item.caption = std::move(caption);
    item.action = std::move(action);
    item.style = style;
    m_items.push_back(std::move(item));
    notify(Aspect::Items);
}

WdgCustomMenu *WdgCustomMenu::addSubmenu(std::string caption)
{
    auto *sub = make<WdgCustomMenu>(this, caption);
    addItem(std::move(caption));
    m_items.back().submenu = sub;
    return sub;
}

WdgCustomMenu::Item *WdgCustomMenu::item(int number)
{
    return number >= 1 && number <= static_cast<int>(m_items.size()) ? &m_items[number - 1] : nullptr;
}

int WdgCustomMenu::itemNumber(std::string_view caption) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].style != kSeparator && text::trim(m_items[i].caption) == text::trim(caption))
            return static_cast<int>(i) + 1;
    }
    return 0;
}

void WdgCustomMenu::setItemEnabled(int number, bool enabled)
{
    if (Item *it = item(number)) {
        it->enabled = enabled;
        notify(Aspect::Items);
    }
}

void WdgCustomMenu::clear()
{
    for (Item &it : m_items) {
        if (it.submenu)
            it.submenu->destroy();
    }
    m_items.clear();
    notify(Aspect::Items);
}

void WdgCustomMenu::popUp(Widget *owner, Point pos)
{
    (void)owner;
    setPos(pos);
    create();
    m_poppedUp = true;
    show();
}

bool WdgCustomMenu::handleEvent(int code, const EventParam &mp1, const EventParam &mp2)
{
    if (code != ev::kItemSelected)
        return Widget::handleEvent(code, mp1, mp2);
    m_poppedUp = false;
    int number = static_cast<int>(mp1.toNumber());
    Item *chosen = item(number);
    if (!chosen || !chosen->enabled || chosen->style == kSeparator || chosen->submenu)
        return true;
    // Copies: the action may rebuild this menu.
    auto action = chosen->action;
    auto callback = itemSelected;
    if (action)
        action();
    if (callback)
        callback(number);
    return true;
}

WdgMenuBar::WdgMenuBar(Widget *window) : Widget(window) {}

WdgCustomMenu *WdgMenuBar::addMenu(std::string title)
{
    auto *m = make<WdgCustomMenu>(this, std::move(title));
    notify(Aspect::Items);
    return m;
}

std::vector<WdgCustomMenu *> WdgMenuBar::menus() const
{
    std::vector<WdgCustomMenu *> result;
    for (const auto &child : children()) {
        if (auto *m = dynamic_cast<WdgCustomMenu *>(child.get()); m && !m->isDestroyed())
            result.push_back(m);
    }
    return result;
}

WdgCustomMenu *WdgMenuBar::menu(std::string_view title) const
{
    for (WdgCustomMenu *m : menus()) {
        if (text::trim(m->caption()) == text::trim(title))
            return m;
    }
    return nullptr;
}

} // namespace zv
