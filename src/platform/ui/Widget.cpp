#include "platform/ui/Widget.h"

#include "platform/ui/Gui.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <atomic>

namespace zv {
namespace {

WidgetId nextId()
{
    static std::atomic<WidgetId> counter{0};
    return ++counter;
}

} // namespace

Widget::Widget(Widget *parent, Point pos, Size size)
    : m_core(gui().core()), m_id(nextId()), m_parent(parent), m_pos(pos), m_size(size)
{
    m_core->widgets[m_id] = this;
}

Widget::~Widget()
{
    m_core->widgets.erase(m_id);
}

Window *Widget::window()
{
    Widget *w = this;
    while (w->m_parent)
        w = w->m_parent;
    return dynamic_cast<Window *>(w);
}

bool Widget::isAncestorOf(const Widget &other) const
{
    for (const Widget *w = other.m_parent; w; w = w->m_parent) {
        if (w == this)
            return true;
    }
    return false;
}

void Widget::adopt(std::unique_ptr<Widget> child)
{
    m_children.push_back(std::move(child));
    // A widget made inside a window that is already on screen appears at once.
    Window *top = window();
    if (top && top->isCreated() && m_created)
        m_children.back()->createTree();
}

Widget *Widget::create()
{
    if (!m_created && !m_destroyed) {
        m_created = true;
        m_core->frontEnd().created(*this);
    }
    return this;
}

Widget *Widget::create(int helpTopic)
{
    m_helpTopic = helpTopic;
    return create();
}

Widget *Widget::create(std::string hint)
{
    m_hint = std::move(hint);
    return create();
}

void Widget::createTree()
{
    create();
    for (auto &child : m_children)
        child->createTree();
}

void Widget::destroy()
{
    if (m_destroyed)
        return;
    if (hasFocus())
        m_core->focus = kNoTarget;
    m_destroyed = true;
    m_visible = false;
    if (m_created)
        m_core->frontEnd().destroyed(*this);
    m_core->widgets.erase(m_id);
    if (m_parent) {
        // Kept until the parent goes: the widget may be running its own callback.
        auto &siblings = m_parent->m_children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto &c) { return c.get() == this; });
        if (it != siblings.end()) {
            m_parent->m_discarded.push_back(std::move(*it));
            siblings.erase(it);
        }
    }
}

void Widget::notify(Aspect aspect)
{
    if (m_created && !m_destroyed)
        m_core->frontEnd().updated(*this, aspect);
}

void Widget::setPos(Point pos)
{
    m_pos = pos;
    notify(Aspect::Geometry);
}

void Widget::setSize(Size size)
{
    m_size = size;
    notify(Aspect::Geometry);
}

void Widget::setCaption(std::string caption)
{
    m_caption = std::move(caption);
    notify(Aspect::Caption);
}

void Widget::enable()
{
    m_enabled = true;
    notify(Aspect::Enabled);
}

void Widget::disable()
{
    m_enabled = false;
    notify(Aspect::Enabled);
}

bool Widget::isUsable() const
{
    for (const Widget *w = this; w; w = w->m_parent) {
        if (!w->m_enabled || !w->m_visible || w->m_destroyed)
            return false;
    }
    return true;
}

void Widget::show()
{
    m_visible = true;
    notify(Aspect::Visible);
}

void Widget::hide()
{
    m_visible = false;
    notify(Aspect::Visible);
}

void Widget::setFocus()
{
    m_core->focus = m_id;
    notify(Aspect::Focus);
}

bool Widget::hasFocus() const
{
    return m_core->focus == m_id;
}

bool Widget::triggerShortcut(int)
{
    return false;
}

bool Widget::handleEvent(int code, const EventParam &, const EventParam &)
{
    if (code == ev::kSetFocus) {
        m_core->focus = m_id;
        return true;
    }
    return false;
}

} // namespace zv
