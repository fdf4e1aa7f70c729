// A tree view: items with a caption and a cargo value, nested; the user
// highlights an item (kItemMarked, mp1 its number in display order from 1)
// and activates it (kItemSelected).
#pragma once

#include "platform/runtime/Value.h"
#include "platform/ui/Widget.h"

#include <functional>
#include <memory>

namespace zv {

class WdgTreeViewScalable : public Widget {
public:
    struct TreeItem {
        std::string caption;
        Value cargo;
        // The picture's number in the toolbar icon set, 0 for none.
        int icon = 0;
        bool expanded = false;
        TreeItem *parent = nullptr;
        std::vector<std::unique_ptr<TreeItem>> children;
    };

    WdgTreeViewScalable(Widget *parent, Point pos, Size size);
    std::string_view className() const override { return "WDGTREEVIEWSCALABLE"; }

    // Adds an item under `parent` (nullptr: at the top level).
    TreeItem *addItem(TreeItem *parent, std::string caption, Value cargo = {});
    void clear();
    // Items in display order (children after their parent).
    std::vector<TreeItem *> items() const;
    TreeItem *marked() const { return m_marked; }
    void mark(TreeItem *item);

    std::function<void(TreeItem &)> itemSelected;

    bool handleEvent(int code, const EventParam &mp1, const EventParam &mp2) override;

private:
    TreeItem m_root;
    TreeItem *m_marked = nullptr;
};

} // namespace zv
