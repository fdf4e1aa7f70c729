// A window as global variables and macro texts hold it (`GOkno`): an object
// that answers `title`, `show` and `destroy` by name and gives the window
// itself to the program's own code.
#pragma once

#include "platform/runtime/Object.h"

#include <memory>

namespace zv {

class Window;

class WindowObject : public Object {
public:
    explicit WindowObject(std::shared_ptr<Window> window) : m_window(std::move(window)) {}

    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }

    Window &window() const { return *m_window; }
    const std::shared_ptr<Window> &windowRef() const { return m_window; }
    std::string title() const;
    void show();
    void destroy();

private:
    std::shared_ptr<Window> m_window;
};

// The main window `GOkno` holds, or nullptr when it holds none.
Window *mainWindow();

} // namespace zv
