#include "platform/ui/WdgTreeViewScalable.h"

namespace zv {
namespace {

void walk(const WdgTreeViewScalable::TreeItem &item, std::vector<WdgTreeViewScalable::TreeItem *> &out)
{
    for (const auto &child : item.children) {
        out.push_back(child.get());
        walk(*child, out);
    }
}

} // namespace

WdgTreeViewScalable::WdgTreeViewScalable(Widget *parent, Point pos, Size size) : Widget(parent, pos, size) {}

WdgTreeViewScalable::TreeItem *WdgTreeViewScalable::addItem(TreeItem *parent, std::string caption,
                                                            Value cargo)
{
    TreeItem *owner = parent ? parent : &m_root;
    auto item = std::make_unique<TreeItem>();
    item->caption = std::move(caption);
    item->cargo = std::move(cargo);
    item->parent = parent;
    owner->children.push_back(std::move(item));
    notify(Aspect::Items);
    return owner->children.back().get();
}

void WdgTreeViewScalable::clear()
{
    m_root.children.clear();
    m_marked = nullptr;
    notify(Aspect::Items);
}

std::vector<WdgTreeViewScalable::TreeItem *> WdgTreeViewScalable::items() const
{
    std::vector<TreeItem *> out;
    walk(m_root, out);
    return out;
}

void WdgTreeViewScalable::mark(TreeItem *item)
{
    m_marked = item;
    notify(Aspect::Rows);
}

bool WdgTreeViewScalable::handleEvent(int code, const EventParam &mp1, const EventParam &mp2)
{
    if (code == ev::kItemMarked) {
        auto all = items();
        int n = static_cast<int>(mp1.toNumber());
        if (isUsable() && n >= 1 && n <= static_cast<int>(all.size()))
            mark(all[n - 1]);
        return true;
    }
    if (code == ev::kItemSelected) {
        if (isUsable() && m_marked && itemSelected) {
            auto callback = itemSelected;
            callback(*m_marked);
        }
        return true;
    }
    return Widget::handleEvent(code, mp1, mp2);
}

} // namespace zv
