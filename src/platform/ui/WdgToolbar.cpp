#include "platform/ui/WdgToolbar.h"

namespace zv {
namespace {

constexpr int kGroupGap = 8;
constexpr int kSeparatorWidth = 6;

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

WdgToolbarStatic *WdgToolbar::createSeparator(int group)
{
    auto *s = make<WdgToolbarStatic>(this, WdgToolbarStatic::kSeparator);
    s->setSize({kSeparatorWidth, buttonSize.height});
    m_items.emplace_back(s, group);
    rearrange();
    return s;
}

bool WdgToolbar::leftOut(const Widget &item)
{
    if (auto *b = dynamic_cast<const WdgToolbarPushButton *>(&item))
        return b->cargo.isLogical() && b->cargo.asLogical();
    if (auto *s = dynamic_cast<const WdgToolbarStatic *>(&item))
        return s->cargo.isLogical() && s->cargo.asLogical();
    return false;
}

void WdgToolbar::rearrange()
{
    int x = 0;
    int lastGroup = -1;
    for (auto &[item, group] : m_items) {
        if (item->isDestroyed() || leftOut(*item))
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
