#include "platform/ui/EventParam.h"

namespace zv {

bool EventParam::toBool() const
{
    if (const bool *b = std::get_if<bool>(&m_value))
        return *b;
    if (const std::int64_t *n = std::get_if<std::int64_t>(&m_value))
        return *n != 0;
    return false;
}

std::int64_t EventParam::toNumber() const
{
    if (const std::int64_t *n = std::get_if<std::int64_t>(&m_value))
        return *n;
    if (const bool *b = std::get_if<bool>(&m_value))
        return *b ? 1 : 0;
    return 0;
}

std::string EventParam::toText() const
{
    if (const std::string *s = std::get_if<std::string>(&m_value))
        return *s;
    if (const std::int64_t *n = std::get_if<std::int64_t>(&m_value))
        return std::to_string(*n);
    return {};
}

std::vector<std::int64_t> EventParam::toList() const
{
    if (const auto *list = std::get_if<std::vector<std::int64_t>>(&m_value))
        return *list;
    return {};
}

} // namespace zv
