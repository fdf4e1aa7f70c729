// Wait and progress windows: shown at once, never blocking, closed by
// destroy(). The progress window counts steps; each zrob() repaints it and
// lets the user press its stop button during long work on the GUI thread,
// which sets the signal object the work tests.
#pragma once

#include "platform/ui/OknoModalne.h"

#include <atomic>
#include <cstddef>
#include <functional>

namespace zv {

class Napis;
class PrzyciskZIkona;

class OknoOczekiwania : public OknoModalne {
public:
    explicit OknoOczekiwania(std::string text);
    OknoOczekiwania(std::string title, std::string text, int icon);
    std::string_view className() const override { return "OKNOOCZEKIWANIA"; }
    bool init() override;
    const std::string &text() const { return m_text; }

private:
    std::string m_text;
};

class OknoPostepu : public OknoModalne {
public:
    // `signal`, when given, is set by the window's stop button.
    OknoPostepu(int steps, std::string text, int icon = 0, std::string text2 = {},
                std::atomic<bool> *signal = nullptr);
    std::string_view className() const override { return "OKNOPOSTEPU"; }
    bool init() override;

    void UstawOpis(std::string text);
    // One step done: the bar moves, the window is drawn again and the user's
    // input to this window (the stop button) is handled.
    void zrob();
    int done() const { return m_done; }
    int steps() const { return m_steps; }
    const std::string &description() const;
    bool stopRequested() const { return m_signal && m_signal->load(); }

private:
    int m_steps;
    int m_done = 0;
    std::atomic<bool> *m_signal;
    Napis *m_description = nullptr;
    PrzyciskZIkona *m_stop = nullptr;
    std::string m_text2;
};

// Progress of a long run of steps told as (done, total): a progress window
// titled `text` opens when the run has at least `shownFrom` steps, moves a
// hundredth at a time and closes at the last step.
std::function<void(std::size_t done, std::size_t total)> progressOfLongRun(std::string text,
                                                                           std::size_t shownFrom = 2000);

} // namespace zv
