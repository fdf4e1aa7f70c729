#include "platform/runtime/Session.h"

#include <ctime>

namespace zv {

namespace {

Date systemToday()
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::time_t now = std::time(nullptr);
    const std::tm *local = std::localtime(&now);
    return local ? Date::fromYmd(local->tm_year + 1900, local->tm_mon + 1, local->tm_mday) : Date();
}

std::mutex g_sessionMutex;
std::unique_ptr<Session> g_session;

} // namespace

Session::Session() : m_clock(systemToday), m_errorHandler([](const RuntimeError &error) { throw error; }) {}

Session::~Session()
{
    // Newest first: a component may use the ones made before it.
    while (!m_components.empty())
        m_components.pop_back();
}

Date Session::today() const
{
    return m_clock ? m_clock() : systemToday();
}

void Session::setClock(std::function<Date()> today)
{
    m_clock = std::move(today);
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
