// Base of every top-level window. A window is opened with Gui::open, which
// runs its init(); init() answering false means the window refused to open
// and nothing of it stays. show() returns at once; a caller that must wait
// runs EVENTLOOP on the window until it is destroyed.
#pragma once

#include "platform/ui/Widget.h"

#include <functional>
#include <memory>

namespace zv {

class Field;

class Window : public Widget, public std::enable_shared_from_this<Window> {
public:
    explicit Window(Size size = {}, std::string title = {});
    ~Window() override;

    std::string_view className() const override { return "OKNO"; }

    // The class's own start; false refuses to open before anything is built.
    virtual bool init() { return true; }

    const std::string &title() const { return caption(); }
    void setTitle(std::string title) { setCaption(std::move(title)); }
    // 1 while the window exists on screen (created and not destroyed), else 0.
    int status() const;

    Widget *drawingArea() const { return m_drawingArea; }
    Size drawingAreaCurrentSize() const;
    Size minSize;
    int icon = 0;
    bool modal = false;
    // The window this one belongs to (a list's parent, say); not an owner of memory.
    Window *owner = nullptr;
    // The main window holds the program's other modeless windows in its
    // drawing area: as sub-windows, or as tabs for the tabbed interface.
    // Set before show().
    enum class Hosting { None, SubWindows, Tabs };
    Hosting hosting = Hosting::None;

    // Run when the user asks to close the window, in place of the base's closing.
    std::function<void()> close;
    // Run after the window's size changed.
    std::function<void()> resize;

    void show();
    void destroy() override;
    // Centres the window in a space of the given size.
    void centruj(Size space);
    void repaint();

    // The form's field with this number (a record editor's Pole), if any;
    // the numbers run from 1 to fieldCount().
    virtual Field *fieldByNumber(int) { return nullptr; }
    virtual int fieldCount() const { return 0; }

    bool handleEvent(int code, const EventParam &mp1, const EventParam &mp2) override;

protected:
    // The base's own answer to a close request (no `close` callback set).
    virtual void closeRequested();

private:
    Widget *m_drawingArea;
};

} // namespace zv
