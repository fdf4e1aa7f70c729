#include "platform/ui/OknoPostepu.h"

#include "platform/ui/Gui.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PrzyciskZIkona.h"

namespace zv {

OknoOczekiwania::OknoOczekiwania(std::string text) : OknoOczekiwania("Proszę czekać", std::move(text), 0) {}

OknoOczekiwania::OknoOczekiwania(std::string title, std::string text, int icon_)
    : OknoModalne(Size{350, 100}, std::move(title)), m_text(std::move(text))
{
    icon = icon_;
    make<Napis>(drawingArea(), Point{10, 45}, m_text);
}

bool OknoOczekiwania::init()
{
    show();
    return true;
}

OknoPostepu::OknoPostepu(int steps, std::string text, int icon_, std::string text2, std::atomic<bool> *signal)
    : OknoModalne(Size{400, 130}, std::move(text)), m_steps(steps), m_signal(signal),
      m_text2(std::move(text2))
{
    icon = icon_;
    m_description = make<Napis>(drawingArea(), Point{10, 90}, m_text2);
    if (m_signal) {
        m_stop = make<PrzyciskZIkona>(drawingArea(), Point{150, 10}, Size{100, 25}, "Przerwij", 10);
        m_stop->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) {
            m_signal->store(true);
            m_stop->disable();
        };
    }
}

bool OknoPostepu::init()
{
    show();
    return true;
}

void OknoPostepu::UstawOpis(std::string text)
{
    m_description->setCaption(std::move(text));
    repaint();
}

const std::string &OknoPostepu::description() const
{
    return m_description->caption();
}

void OknoPostepu::zrob()
{
    if (m_done < m_steps)
        ++m_done;
    notify(Aspect::Value);
    repaint();
    // Only this window's input runs now; everything else waits, in order,
    // for the loop that runs after the work.
    Gui &g = gui();
    g.frontEnd().pump(g.queue());
    std::vector<Event> waiting = g.queue().takeAll();
    std::vector<Event> later;
    for (Event &event : waiting) {
        Widget *target = g.find(event.target);
        if (target && target->window() == this)
            g.dispatch(event);
        else
            later.push_back(std::move(event));
    }
    g.queue().putBack(std::move(later));
}

std::function<void(std::size_t, std::size_t)> progressOfLongRun(std::string text, std::size_t shownFrom)
{
    struct Shown {
        std::shared_ptr<OknoPostepu> window;
        int percent = 0;
        // A run that stopped before its last step closes the window too.
        ~Shown()
        {
            if (window)
                window->destroy();
        }
    };
    auto shown = std::make_shared<Shown>();
    return [shown, text = std::move(text), shownFrom](std::size_t done, std::size_t total) {
        if (total < shownFrom)
            return;
        if (!shown->window && done < total)
            shown->window = gui().open<OknoPostepu>(100, text);
        if (!shown->window)
            return;
        for (const int percent = int(done * 100 / total); shown->percent < percent; ++shown->percent)
            shown->window->zrob();
        if (done >= total) {
            shown->window->destroy();
            shown->window.reset();
        }
    };
}

} // namespace zv
