// The queue of GUI events. Any thread may post; only the GUI thread takes.
// A thread that may still post holds a PosterToken, so that a waiting loop
// can tell "nothing yet" from "nothing ever".
#pragma once

#include "platform/ui/Event.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace zv {

class EventQueue {
public:
    void post(Event event);
    bool tryTake(Event &event);
    // Waits up to `timeout` for an event to arrive; true when one is there.
    bool waitForEvent(std::chrono::milliseconds timeout);
    bool isEmpty() const;
    std::size_t size() const;
    void clear();
    // Run after every post, on the posting thread: a front-end whose own
    // loop sleeps wakes it here (it must be safe to call from any thread).
    void setWakeup(std::function<void()> wakeup);
    // Everything waiting, oldest first; putBack returns events to the front.
    std::vector<Event> takeAll();
    void putBack(std::vector<Event> events);

    // Threads that may still post.
    int posters() const;
    bool isIdle() const;

    class PosterToken {
    public:
        explicit PosterToken(EventQueue &queue);
        ~PosterToken();
        PosterToken(const PosterToken &) = delete;
        PosterToken &operator=(const PosterToken &) = delete;
        void release();

    private:
        EventQueue *m_queue;
    };

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Event> m_events;
    int m_posters = 0;
    std::function<void()> m_wakeup;
};

} // namespace zv
