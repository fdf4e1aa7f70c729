#include "platform/ui/Gui.h"

#include "platform/runtime/Guarded.h"
#include "platform/runtime/MacroScope.h"
#include "platform/runtime/Session.h"

#include <algorithm>
#include <chrono>

namespace zv {
namespace {

// Until a front-end is chosen: notices go nowhere, a question or a wait for
// the user that nothing can answer is a programming error, reported loudly.
class NoFrontEnd final : public FrontEnd {
public:
    Answer show(const Message &message) override
    {
        if (isQuestion(message.kind))
            throw std::logic_error("question without a front-end: " + message.text);
        return {};
    }
    void waitForInput(EventQueue &queue) override
    {
        while (queue.posters() > 0 && !queue.waitForEvent(std::chrono::milliseconds(100))) {
        }
        if (queue.isEmpty())
            throw std::logic_error("an event loop waits for the user, but there is no front-end");
    }
};

} // namespace

Gui::Gui() : m_core(std::make_shared<GuiCore>())
{
    m_core->frontEndObject = std::make_unique<NoFrontEnd>();
    m_core->gui = this;
}

Gui::~Gui()
{
    auto windows = std::move(m_windows);
    windows.clear();
    m_core->gui = nullptr;
}

Gui &Gui::current()
{
    return session().component<Gui>();
}

void Gui::reset()
{
    if (Gui *old = session().findComponent<Gui>()) {
        auto windows = old->m_windows;
        for (auto &w : windows)
            w->destroy();
    }
    session().setComponent(std::make_unique<Gui>());
}

void Gui::setFrontEnd(std::unique_ptr<FrontEnd> frontEnd)
{
    m_core->frontEndObject = frontEnd ? std::move(frontEnd) : std::make_unique<NoFrontEnd>();
}

void Gui::post(int code, EventParam mp1, EventParam mp2, WidgetId target)
{
    m_queue.post(Event{code, std::move(mp1), std::move(mp2), target});
}

bool Gui::fetch(Event &event, bool wait)
{
    for (;;) {
        if (m_queue.tryTake(event))
            return true;
        m_core->frontEnd().pump(m_queue);
        if (m_queue.tryTake(event))
            return true;
        if (!wait)
            return false;
        m_core->frontEnd().waitForInput(m_queue);
    }
}

void Gui::dispatch(const Event &event)
{
    Widget *target = find(event.target);
    if (!target)
        return;
    Window *top = target->window();
    if (!top || top->isDestroyed())
        return;
    // The window stays alive while its callbacks run, even when they destroy it.
    std::shared_ptr<Window> keep = top->shared_from_this();
    // The user's input acts for the user, also in a window a macro opened.
    UserScope user;
    // A run-time error in a callback goes to the application's error handler,
    // not up through the loop.
    guarded([&] {
        for (Widget *w = target; w; w = w->parent()) {
            if (w->handleEvent(event.code, event.mp1, event.mp2))
                return;
            if (event.code != ev::kKeyboard)
                return;
            // Keys pass up to the window, which knows its buttons' function keys.
            if (!find(event.target))
                return;
        }
    });
}

Widget *Gui::find(WidgetId id) const
{
    auto it = m_core->widgets.find(id);
    return it == m_core->widgets.end() ? nullptr : it->second;
}

std::shared_ptr<Window> Gui::findWindow(std::string_view title) const
{
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
        if ((*it)->title() == title && !(*it)->isDestroyed())
            return *it;
    }
    return nullptr;
}

std::optional<int> Gui::rememberedAnswer(const std::string &text) const
{
    auto it = m_rememberedAnswers.find(text);
    if (it == m_rememberedAnswers.end())
        return std::nullopt;
    return it->second;
}

void Gui::rememberAnswer(const std::string &text, int button)
{
    m_rememberedAnswers[text] = button;
}

void Gui::windowDestroyed(Window &window)
{
    auto it = std::find_if(m_windows.begin(), m_windows.end(), [&](auto &w) { return w.get() == &window; });
    if (it == m_windows.end())
        return;
    // The caller may hold the last other reference; let it go after the erase.
    std::shared_ptr<Window> keep = *it;
    m_windows.erase(it);
}

void Gui::discard(Window &window)
{
    window.destroy();
    windowDestroyed(window);
}

void EVENTLOOP(Window &window)
{
    Gui &g = gui();
    // Keeps the window object alive until the loop has seen it destroyed.
    std::shared_ptr<Window> keep = window.shared_from_this();
    LoopGuard depth(g);
    Event event;
    while (!window.isDestroyed()) {
        g.fetch(event, /*wait=*/true);
        g.dispatch(event);
    }
}

void STABLEEVENTS()
{
    Gui &g = gui();
    LoopGuard depth(g);
    Event event;
    while (g.fetch(event, /*wait=*/false))
        g.dispatch(event);
}

} // namespace zv
