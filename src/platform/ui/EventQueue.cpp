#include "platform/ui/EventQueue.h"

namespace zv {

void EventQueue::post(Event event)
{
    std::function<void()> wakeup;
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(event));
        wakeup = m_wakeup;
    }
    m_changed.notify_all();
    if (wakeup)
        wakeup();
}

void EventQueue::setWakeup(std::function<void()> wakeup)
{
    std::lock_guard lock(m_mutex);
    m_wakeup = std::move(wakeup);
}

bool EventQueue::tryTake(Event &event)
{
    std::lock_guard lock(m_mutex);
    if (m_events.empty())
        return false;
    event = std::move(m_events.front());
    m_events.pop_front();
    return true;
}

bool EventQueue::waitForEvent(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [this] { return !m_events.empty() || m_posters == 0; });
    return !m_events.empty();
}

bool EventQueue::isEmpty() const
{
    std::lock_guard lock(m_mutex);
    return m_events.empty();
}

std::size_t EventQueue::size() const
{
    std::lock_guard lock(m_mutex);
    return m_events.size();
}

void EventQueue::clear()
{
    std::lock_guard lock(m_mutex);
    m_events.clear();
}

std::vector<Event> EventQueue::takeAll()
{
    std::lock_guard lock(m_mutex);
    std::vector<Event> all(std::make_move_iterator(m_events.begin()),
                           std::make_move_iterator(m_events.end()));
    m_events.clear();
    return all;
}

void EventQueue::putBack(std::vector<Event> events)
{
    {
        std::lock_guard lock(m_mutex);
        m_events.insert(m_events.begin(), std::make_move_iterator(events.begin()),
                        std::make_move_iterator(events.end()));
    }
    m_changed.notify_all();
}

int EventQueue::posters() const
{
    std::lock_guard lock(m_mutex);
    return m_posters;
}

bool EventQueue::isIdle() const
{
    std::lock_guard lock(m_mutex);
    return m_events.empty() && m_posters == 0;
}

EventQueue::PosterToken::PosterToken(EventQueue &queue) : m_queue(&queue)
{
    std::lock_guard lock(queue.m_mutex);
    ++queue.m_posters;
}

EventQueue::PosterToken::~PosterToken()
{
    release();
}

void EventQueue::PosterToken::release()
{
    if (!m_queue)
        return;
    {
        std::lock_guard lock(m_queue->m_mutex);
        --m_queue->m_posters;
    }
    m_queue->m_changed.notify_all();
    m_queue = nullptr;
}

} // namespace zv
