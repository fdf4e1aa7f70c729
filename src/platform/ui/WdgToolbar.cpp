#include "platform/ui/WdgToolbar.h"

namespace zv {
namespace {

constexpr int kGroupGap = 8;

bool skipped(Widget *w)
{
    if (auto *b = dynamic_cast<WdgToolbarPushButton *>(w))
        return b->cargo.isLogical() && b->cargo.asLogical();
    if (auto *s = dynamic_cast<WdgToolbarStatic *>(w))
        return s->cargo.isLogical() && s->cargo.asLogical();
    return false;
}

} // namespace

WdgToolbarPushButton::WdgToolbarPushButton(Widget *parent, int icon, int width)
    : PrzyciskZIkona(parent, {}, Size{width, width}, {}, icon), nWidth(width)
{}

void WdgToolbarPushButton::setColorBG(int color)
{
    colorBG = color;
    notify(Aspect::Other);
}

WdgToolbarStatic::WdgToolbarStatic(Widget *parent, int type_) : Widget(parent), type(type_) {}

void WdgToolbarStatic::setFont(int points, bool bold)
{
    fontSize = points;
    fontBold = bold;
    notify(Aspect::Other);
}

void WdgToolbarStatic::setColorFG(int color)
{
    colorFG = color;
    notify(Aspect::Other);
}

WdgToolbar::WdgToolbar(Widget *parent, Point pos, Size size) : Widget(parent, pos, size) {}

WdgToolbarPushButton *WdgToolbar::createButton(int icon, int group, std::string hint)
{
    auto *b = make<WdgToolbarPushButton>(this, icon, buttonSize.width);
    b->helpLink = std::move(hint);
    m_items.emplace_back(b, group);
    rearrange();
    return b;
}

WdgToolbarStatic *WdgToolbar::createStatic(std::string caption, int width, int group)
{
    auto *s = make<WdgToolbarStatic>(this);
    s->setCaption(std::move(caption));
    s->setSize({width, buttonSize.height});
    m_items.emplace_back(s, group);
    rearrange();
    return s;
}

void WdgToolbar::rearrange()
{
    int x = 0;
    int lastGroup = -1;
    for (auto &[item, group] : m_items) {
        if (item->isDestroyed() || skipped(item))
            continue;
        if (lastGroup >= 0 && group != lastGroup)
            x += kGroupGap;
        lastGroup = group;
        item->setPos({x, 0});
        x += item->currentSize().width;
    }
}

void WdgToolbar::clearItems()
{
    for (auto &[item, group] : m_items) {
        if (!item->isDestroyed())
            item->destroy();
    }
    m_items.clear();
}

} // namespace zv
