// The run-time error of the dynamic runtime: raised where the runtime would
// raise one (a failing call from a macro text, a division by zero, a message
// an object does not understand) and caught by a guarded section or the
// global error handler.
#pragma once

#include <stdexcept>
#include <string>

namespace zv {

class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(const std::string &message, std::string context = {})
        : std::runtime_error(message), m_context(std::move(context))
    {}

    // Where the error happened, for example the macro text being run; may be empty.
    const std::string &context() const { return m_context; }
    // The message followed by the context, for logs and failure boxes.
    std::string describe() const
    {
        return m_context.empty() ? std::string(what()) : std::string(what()) + " (" + m_context + ")";
    }

private:
    std::string m_context;
};

} // namespace zv
