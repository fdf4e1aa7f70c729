// Outcome of an operation that can fail for reasons outside the program's
// control (a damaged file, a refused lock, a missing folder). Programming
// errors are asserts; run-time errors of the dynamic runtime are RuntimeError.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zv {

class [[nodiscard]] Status {
public:
    enum class Kind { Ok, NotFound, Corruption, NotSupported, InvalidArgument, IOError, Busy };

    Status() = default;
    static Status ok() { return {}; }
    static Status notFound(std::string msg) { return {Kind::NotFound, std::move(msg)}; }
    static Status corruption(std::string msg) { return {Kind::Corruption, std::move(msg)}; }
    static Status notSupported(std::string msg) { return {Kind::NotSupported, std::move(msg)}; }
    static Status invalidArgument(std::string msg) { return {Kind::InvalidArgument, std::move(msg)}; }
    static Status ioError(std::string msg) { return {Kind::IOError, std::move(msg)}; }
    static Status busy(std::string msg) { return {Kind::Busy, std::move(msg)}; }

    bool isOk() const { return m_kind == Kind::Ok; }
    explicit operator bool() const { return isOk(); }
    Kind kind() const { return m_kind; }
    const std::string &message() const { return m_message; }
    // "Corruption: KONTROLA.DBF: header too short" and the like, for logs.
    std::string toString() const;
    // The same failure with `context` before its message; ok stays ok.
    Status withContext(std::string_view context) const;

private:
    friend Status keepFirst(Status first, const Status &then);
    Status(Kind kind, std::string msg) : m_kind(kind), m_message(std::move(msg)) {}

    Kind m_kind = Kind::Ok;
    std::string m_message;
};

// The outcome of a step followed by a clean-up (a close, an unlock, a
// removal): the step's failure stays the result and one the clean-up meets
// is told with it ("first; then"), not dropped; after a step that worked,
// the clean-up's failure is the result.
Status keepFirst(Status first, const Status &then);

// A value or the Status that explains why there is none.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Status status) : m_status(std::move(status))
    {
        assert(!m_status.isOk() && "a Result without a value needs a failed Status");
    }

    bool isOk() const { return m_value.has_value(); }
    explicit operator bool() const { return isOk(); }
    const Status &status() const { return m_status; }

    T &value() &
    {
        assert(isOk());
        return *m_value;
    }
    const T &value() const &
    {
        assert(isOk());
        return *m_value;
    }
    T &&value() &&
    {
        assert(isOk());
        return std::move(*m_value);
    }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }

private:
    std::optional<T> m_value;
    Status m_status;
};

} // namespace zv
