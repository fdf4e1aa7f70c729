// A window as global variables and macro texts hold it (`GOkno`): an object
// that answers `title`, `show` and `destroy` by name and gives the window
// itself to the program's own code.
#pragma once

#include "platform/runtime/Object.h"
#include "platform/runtime/Value.h"
#include "platform/ui/Gui.h"

#include <memory>
#include <string>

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

// The object of a window, or nullptr for none.
inline ObjectRef windowObject(const std::shared_ptr<Window> &window)
{
    return window ? std::make_shared<WindowObject>(window) : nullptr;
}

// A record editor made by name, `KLASA():new(cTytul, nObszar, nRekord)`:
// the title, the work area (0 the current one) and the record (-1 a new one).
template <class Editor>
ObjectRef openRecordEditor(const Args &args)
{
    auto number = [&args](std::size_t i, long fallback) {
        return i < args.size() && args[i].isNumber() ? static_cast<long>(args[i].asNumber().toInteger())
                                                     : fallback;
    };
    const std::string title = !args.empty() && args[0].isText() ? args[0].asText() : std::string();
    return windowObject(gui().open<Editor>(title, static_cast<int>(number(1, 0)), number(2, -1)));
}

} // namespace zv
