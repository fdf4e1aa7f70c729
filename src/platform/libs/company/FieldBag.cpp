#include "platform/libs/company/FieldBag.h"

#include "platform/runtime/Text.h"

namespace zv {
namespace {

std::string key(std::string_view name)
{
    std::string k(name);
    if (!k.empty() && k.front() == '_')
        k.erase(0, 1);
    return text::upper(k);
}

} // namespace

Value FieldBag::send(std::string_view message, const Args &args)
{
    if (Object::respondsTo(message))
        return Object::send(message, args);
    if (args.empty())
        return get(message);
    set(message, args.front());
    return args.front();
}

Value FieldBag::get(std::string_view member) const
{
    if (classInfo().findMember(member))
        return Object::get(member);
    return field(member);
}

Value FieldBag::field(std::string_view name) const
{
    auto it = m_fields.find(key(name));
    return it == m_fields.end() ? Value() : it->second;
}

void FieldBag::set(std::string_view member, const Value &value)
{
    if (const ClassInfo::Member *m = classInfo().findMember(member); m && m->set) {
        Object::set(member, value);
        return;
    }
    m_fields[key(member)] = value;
}

bool FieldBag::respondsTo(std::string_view) const
{
    return true;
}

std::string FieldBag::text(std::string_view member) const
{
    Value v = get(member);
    return v.isText() ? v.asText() : std::string();
}

} // namespace zv
