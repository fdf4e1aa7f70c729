#include "platform/runtime/Globals.h"

#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"

namespace zv {

void Globals::declare(std::string_view name)
{
    std::string key = text::upper(name);
    if (m_index.count(key))
        return; // rule (1)
    m_index.emplace(std::move(key), m_slots.size());
    m_slots.push_back(Slot{std::string(name), Value()});
}

void Globals::declare(std::string_view name, Value value)
{
    std::string key = text::upper(name);
    auto it = m_index.find(key);
    if (it != m_index.end()) {
        m_slots[it->second].value = std::move(value);
        return;
    }
    m_index.emplace(std::move(key), m_slots.size());
    m_slots.push_back(Slot{std::string(name), std::move(value)});
}

bool Globals::exists(std::string_view name) const
{
    return find(name) != nullptr;
}

const Value *Globals::find(std::string_view name) const
{
    auto it = m_index.find(text::upper(name));
    return it == m_index.end() ? nullptr : &m_slots[it->second].value;
}

const Value &Globals::get(std::string_view name) const
{
    const Value *v = find(name);
    if (!v)
        throw RuntimeError("Nie ma zmiennej " + std::string(name));
    return *v;
}

Globals::Slot &Globals::slot(std::string_view name)
{
    auto it = m_index.find(text::upper(name));
    if (it == m_index.end())
        throw RuntimeError("Nie ma zmiennej " + std::string(name));
    return m_slots[it->second];
}

void Globals::set(std::string_view name, Value value)
{
    slot(name).value = std::move(value);
}

void Globals::setMacroAccess(std::string_view name, MacroAccess access)
{
    slot(name).access = access;
}

MacroAccess Globals::macroAccess(std::string_view name) const
{
    auto it = m_index.find(text::upper(name));
    return it == m_index.end() ? MacroAccess::Read : m_slots[it->second].access;
}

std::string Globals::text(std::string_view name) const
{
    const Value &v = get(name);
    return v.isNil() ? std::string() : v.asText();
}

Decimal Globals::number(std::string_view name) const
{
    const Value &v = get(name);
    return v.isNil() ? Decimal() : v.asNumber();
}

long Globals::integer(std::string_view name) const
{
    return static_cast<long>(number(name).toInteger());
}

bool Globals::logical(std::string_view name) const
{
    const Value &v = get(name);
    return v.isNil() ? false : v.asLogical();
}

Date Globals::date(std::string_view name) const
{
    const Value &v = get(name);
    return v.isNil() ? Date() : v.asDate();
}

ObjectRef Globals::object(std::string_view name) const
{
    const Value &v = get(name);
    return v.isNil() ? ObjectRef() : v.asObject();
}

std::vector<std::string> Globals::names() const
{
    std::vector<std::string> out;
    out.reserve(m_slots.size());
    for (const Slot &s : m_slots)
        out.push_back(s.name);
    return out;
}

} // namespace zv
