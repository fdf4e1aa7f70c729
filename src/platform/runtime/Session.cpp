#include "platform/runtime/Session.h"

#include "platform/os/Clock.h"
#include "platform/runtime/SessionSerial.h"

#include <atomic>

namespace zv {

namespace {

// The process clock of the os layer, which tests and ZV_TODAY can set.
Date systemToday()
{
    std::chrono::year_month_day ymd = os::processClock().today();
    return Date::fromYmd(int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())));
}

std::mutex g_sessionMutex;
std::unique_ptr<Session> g_session;
// The current session and its serial, read without the lock: session() is
// asked for at every table access and every global variable.
std::atomic<Session *> g_current{nullptr};
std::atomic<std::uint64_t> g_serial{0};
std::uint64_t g_lastSerial = 0; // under the lock

} // namespace

Session::Session() : m_errorHandler([](const RuntimeError &error) { throw error; }) {}

Session::~Session()
{
    // Newest first: a component may use the ones made before it.
    while (!m_components.empty())
        m_components.pop_back();
}

Date Session::today() const
{
    return systemToday();
}

ErrorHandler Session::setErrorHandler(ErrorHandler handler)
{
    std::swap(handler, m_errorHandler);
    return handler;
}

Session &session()
{
    if (Session *current = g_current.load(std::memory_order_acquire))
        return *current;
    std::lock_guard lock(g_sessionMutex);
    if (!g_session) {
        g_session = std::make_unique<Session>();
        g_serial.store(++g_lastSerial, std::memory_order_release);
        g_current.store(g_session.get(), std::memory_order_release);
    }
    return *g_session;
}

std::uint64_t sessionSerial()
{
    const std::uint64_t serial = g_serial.load(std::memory_order_acquire);
    if (serial != 0)
        return serial;
    session(); // makes the session, which numbers itself
    return g_serial.load(std::memory_order_acquire);
}

void resetSession()
{
    std::unique_ptr<Session> old;
    {
        std::lock_guard lock(g_sessionMutex);
        g_current.store(nullptr, std::memory_order_release);
        g_serial.store(0, std::memory_order_release);
        old = std::move(g_session);
    }
    // Destroyed outside the lock: a component's destructor may reach session().
}

} // namespace zv
