#include "platform/runtime/Session.h"

#include "platform/os/Clock.h"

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
    std::lock_guard lock(g_sessionMutex);
    if (!g_session)
        g_session = std::make_unique<Session>();
    return *g_session;
}

void resetSession()
{
    std::unique_ptr<Session> old;
    {
        std::lock_guard lock(g_sessionMutex);
        old = std::move(g_session);
    }
    // Destroyed outside the lock: a component's destructor may reach session().
}

} // namespace zv
