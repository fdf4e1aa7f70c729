// Base of every window and widget: its own state (position, size, caption,
// enabled, visible, help reference), its children, and handleEvent, the only
// place where a widget's callbacks run. State set from code never runs a
// callback; it only tells the front-end.
#pragma once

#include "platform/ui/Event.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Geometry.h"

#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zv {

class Window;
struct GuiCore;

class Widget {
public:
    // The widget becomes a child of `parent`, which owns it; a window has none.
    explicit Widget(Widget *parent, Point pos = {}, Size size = {});
    virtual ~Widget();
    Widget(const Widget &) = delete;
    Widget &operator=(const Widget &) = delete;

    // "NAPIS", "PRZYCISKZIKONA", ...: what a front-end or a transcript calls it.
    virtual std::string_view className() const { return "WIDGET"; }

    WidgetId id() const { return m_id; }
    Widget *parent() const { return m_parent; }
    // The top-level window this widget lives in (itself for a window).
    Window *window();
    const std::vector<std::unique_ptr<Widget>> &children() const { return m_children; }
    bool isAncestorOf(const Widget &other) const;

    // Makes the native peer; a window's show() creates what is not created yet.
    // `help` is a help-catalogue number or a hint text; both are kept.
    Widget *create();
    Widget *create(int helpTopic);
    Widget *create(std::string hint);
    bool isCreated() const { return m_created; }
    // Takes the widget away for good (a destroyed child stays out of events).
    virtual void destroy();
    bool isDestroyed() const { return m_destroyed; }

    Point currentPos() const { return m_pos; }
    Size currentSize() const { return m_size; }
    void setPos(Point pos);
    void setSize(Size size);
    const std::string &caption() const { return m_caption; }
    void setCaption(std::string caption);
    int helpTopic() const { return m_helpTopic; }
    const std::string &hint() const { return m_hint; }
    // Text shown by help for a picture button.
    std::string helpLink;

    bool isEnabled() const { return m_enabled; }
    void enable();
    void disable();
    // Visible and enabled, up to the window.
    bool isUsable() const;
    bool isVisible() const { return m_visible; }
    void show();
    void hide();

    void setFocus();
    bool hasFocus() const;

    // Handles one event aimed at this widget; false passes it to the parent.
    virtual bool handleEvent(int code, const EventParam &mp1, const EventParam &mp2);

    // The window this widget lives in was destroyed: give back what it holds
    // (a list's work area, say).
    virtual void onWindowDestroyed() {}

    // A function key pressed in the window: the widget that answers to it
    // acts and says true.
    virtual bool triggerShortcut(int key);

protected:
    void notify(Aspect aspect);

private:
    void adopt(std::unique_ptr<Widget> child);
    void createTree();
    template <class T, class P, class... Args>
    friend T *make(P *parent, Args &&...args);
    friend class Window;

    std::shared_ptr<GuiCore> m_core; // outlives the session's Gui when a caller keeps a window
    WidgetId m_id;
    Widget *m_parent;
    std::vector<std::unique_ptr<Widget>> m_children;
    std::vector<std::unique_ptr<Widget>> m_discarded; // destroyed children, freed with their parent
    Point m_pos;
    Size m_size;
    std::string m_caption;
    std::string m_hint;
    int m_helpTopic = 0;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_created = false;
    bool m_destroyed = false;
};

// Creates a widget as a child of `parent`, which owns it:
// `auto *label = make<Napis>(area, Point{10, 75}, "Nazwisko");`
template <class T, class P, class... Args>
T *make(P *parent, Args &&...args)
{
    static_assert(std::is_base_of_v<Widget, P>, "a widget's parent is a widget");
    assert(parent && "a widget lives inside a window");
    auto owned = std::make_unique<T>(parent, std::forward<Args>(args)...);
    T *widget = owned.get();
    parent->adopt(std::move(owned));
    return widget;
}

} // namespace zv
