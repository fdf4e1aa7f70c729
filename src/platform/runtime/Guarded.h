// Guarded sections: run a piece of work and hand a run-time error raised in
// it to a handler instead of letting it end the caller. Every handler either
// reports the error or rethrows it; none swallows it.
#pragma once

#include "platform/runtime/Session.h"

#include <functional>

namespace zv {

// Runs `body`. A RuntimeError, or any other std::exception turned into one,
// goes to `onError`, or to the session's error handler when none is given.
// True when the body ran to its end.
bool guarded(const std::function<void()> &body, const ErrorHandler &onError = {});

// Installs a session error handler for a scope and puts the previous one
// back when the scope ends, whichever way it ends.
class ScopedErrorHandler {
public:
    explicit ScopedErrorHandler(ErrorHandler handler)
        : m_previous(session().setErrorHandler(std::move(handler)))
    {}
    ~ScopedErrorHandler() { session().setErrorHandler(std::move(m_previous)); }
    ScopedErrorHandler(const ScopedErrorHandler &) = delete;
    ScopedErrorHandler &operator=(const ScopedErrorHandler &) = delete;

private:
    ErrorHandler m_previous;
};

} // namespace zv
