// A parameter of an event (mp1, mp2): empty, a logical, a whole number, a
// text, a list of numbers or a code block run on the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace zv {

class EventParam;
using EventBlock = std::function<void(const EventParam &)>;

class EventParam {
public:
    EventParam() = default;
    EventParam(bool b) : m_value(b) {}
    EventParam(int n) : m_value(static_cast<std::int64_t>(n)) {}
    EventParam(std::int64_t n) : m_value(n) {}
    EventParam(std::string s) : m_value(std::move(s)) {}
    EventParam(const char *s) : m_value(std::string(s)) {}
    EventParam(std::vector<std::int64_t> list) : m_value(std::move(list)) {}
    EventParam(EventBlock block) : m_value(std::move(block)) {}

    bool isEmpty() const { return std::holds_alternative<std::monostate>(m_value); }
    bool isBool() const { return std::holds_alternative<bool>(m_value); }
    bool isNumber() const { return std::holds_alternative<std::int64_t>(m_value); }
    bool isText() const { return std::holds_alternative<std::string>(m_value); }
    bool isList() const { return std::holds_alternative<std::vector<std::int64_t>>(m_value); }
    bool isBlock() const { return std::holds_alternative<EventBlock>(m_value); }

    // Each accessor gives a neutral value when the parameter holds another kind.
    bool toBool() const;
    std::int64_t toNumber() const;
    std::string toText() const;
    std::vector<std::int64_t> toList() const;
    const EventBlock *block() const { return std::get_if<EventBlock>(&m_value); }

private:
    std::variant<std::monostate, bool, std::int64_t, std::string, std::vector<std::int64_t>, EventBlock>
        m_value;
};

} // namespace zv
