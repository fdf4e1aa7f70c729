// Menus: a menu of items, each a caption with an action (or a sub-menu),
// shown as a pop-up or held by a window's menu bar. The user's choice of
// item n arrives as kItemSelected with mp1 = n (from 1).
#pragma once

#include "platform/ui/Widget.h"

#include <functional>
#include <string>
#include <vector>

namespace zv {

class WdgCustomMenu : public Widget {
public:
    struct Item {
        std::string caption;
        std::function<void()> action;
        int style = 0; // 0 a plain item, kSeparator a separator line
        bool enabled = true;
        bool checked = false;
        WdgCustomMenu *submenu = nullptr;
    };
    static constexpr int kSeparator = 1;

    explicit WdgCustomMenu(Widget *owner, std::string title = {});
    std::string_view className() const override { return "WDGCUSTOMMENU"; }

    void addItem(std::string caption, std::function<void()> action = {}, int style = 0);
    void addSeparator() { addItem({}, {}, kSeparator); }
    // A sub-menu, owned by this menu.
    WdgCustomMenu *addSubmenu(std::string caption);
    const std::vector<Item> &items() const { return m_items; }
    Item *item(int number); // from 1
    int itemNumber(std::string_view caption) const;
    void setItemEnabled(int number, bool enabled);
    void clear();

    // Shows the menu at `pos` of `owner`; the choice comes as an event.
    void popUp(Widget *owner, Point pos);
    bool isPoppedUp() const { return m_poppedUp; }
    bool UseImmersiveDarkMode = false;

    // Run with the item number after the user chose an item (besides its action).
    std::function<void(int)> itemSelected;

    bool handleEvent(int code, const EventParam &mp1, const EventParam &mp2) override;

private:
    std::vector<Item> m_items;
    bool m_poppedUp = false;
};

// The menu bar of a window: its menus, left to right.
class WdgMenuBar : public Widget {
public:
    explicit WdgMenuBar(Widget *window);
    std::string_view className() const override { return "WDGMENUBAR"; }
    WdgCustomMenu *addMenu(std::string title);
    std::vector<WdgCustomMenu *> menus() const;
    WdgCustomMenu *menu(std::string_view title) const;
};

} // namespace zv
