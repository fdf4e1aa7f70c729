// The GUI state of one session: the event queue, the front-end, the live
// widgets by id, the open windows, the input focus and the answers of
// questions the user switched off. Gui::current() is the session's one.
#pragma once

#include "platform/ui/EventQueue.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Window.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace zv {

class Gui;

// What widgets share with their session's GUI; it stays while any widget
// does, so a window kept past the end of its session still tears down safely.
struct GuiCore {
    std::unique_ptr<FrontEnd> frontEndObject;
    std::unordered_map<WidgetId, Widget *> widgets;
    WidgetId focus = kNoTarget;
    Gui *gui = nullptr; // null once the Gui is gone
    FrontEnd &frontEnd() { return *frontEndObject; }
};

// Thrown by BLADKRYTYCZNY when the quit handler returns: the program ends.
struct ProgramEnd {
    int exitCode;
};

class Gui {
public:
    Gui();
    ~Gui();
    Gui(const Gui &) = delete;
    Gui &operator=(const Gui &) = delete;

    // The current session's GUI (a session component).
    static Gui &current();
    // Starts a fresh GUI state in the session (tests); every open window is
    // destroyed first.
    static void reset();

    EventQueue &queue() { return m_queue; }
    FrontEnd &frontEnd() { return m_core->frontEnd(); }
    const std::shared_ptr<GuiCore> &core() const { return m_core; }
    void setFrontEnd(std::unique_ptr<FrontEnd> frontEnd);

    // Posts an event; any thread may call it.
    void post(int code, EventParam mp1 = {}, EventParam mp2 = {}, WidgetId target = kNoTarget);

    // The next event: false when none is waiting and `wait` is false.
    bool fetch(Event &event, bool wait);
    // Hands the event to its target's handleEvent, and up the parents while
    // they pass it on; an event without a live target is dropped.
    void dispatch(const Event &event);
    // Depth of the event loops running now (EVENTLOOP nests).
    int loopDepth() const { return m_loopDepth; }

    Widget *find(WidgetId id) const;

    // Opens a window of class T: constructs it, runs its init(); nullptr when
    // it refused to open.
    template <class T, class... Args>
    std::shared_ptr<T> open(Args &&...args)
    {
        auto window = std::make_shared<T>(std::forward<Args>(args)...);
        m_windows.push_back(window);
        if (!window->init()) {
            discard(*window);
            return nullptr;
        }
        return window;
    }
    // Open windows, oldest first.
    const std::vector<std::shared_ptr<Window>> &windows() const { return m_windows; }
    // The most recently opened window with exactly this title.
    std::shared_ptr<Window> findWindow(std::string_view title) const;

    Widget *focus() const { return find(m_core->focus); }

    // Remembered answers of questions the user switched off, by text.
    std::optional<int> rememberedAnswer(const std::string &text) const;
    void rememberAnswer(const std::string &text, int button);

    // How BLADKRYTYCZNY ends the program; the start-up sets the frame's quit.
    std::function<void(int exitCode)> quit;

private:
    friend class Widget;
    friend class Window;
    friend class LoopGuard;
    void windowDestroyed(Window &window);
    void discard(Window &window);

    EventQueue m_queue;
    std::shared_ptr<GuiCore> m_core;
    std::vector<std::shared_ptr<Window>> m_windows;
    std::map<std::string, int> m_rememberedAnswers;
    int m_loopDepth = 0;
};

inline Gui &gui()
{
    return Gui::current();
}

// Counts one running event loop for as long as it lives.
class LoopGuard {
public:
    explicit LoopGuard(Gui &g) : m_gui(g) { ++m_gui.m_loopDepth; }
    ~LoopGuard() { --m_gui.m_loopDepth; }
    LoopGuard(const LoopGuard &) = delete;
    LoopGuard &operator=(const LoopGuard &) = delete;

private:
    Gui &m_gui;
};

// Runs events until `window` is destroyed. Loops nest: a window's callback
// may run another window's loop.
void EVENTLOOP(Window &window);
// Runs the events that are waiting now, without waiting for more.
void STABLEEVENTS();

} // namespace zv
