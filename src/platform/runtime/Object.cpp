#include "platform/runtime/Object.h"

#include "platform/runtime/Text.h"

namespace zv {

ClassInfo::ClassInfo(std::string name, const ClassInfo *base) : m_name(std::move(name)), m_base(base) {}

void ClassInfo::addMethod(std::string_view name, Method method)
{
    m_methods[text::upper(name)] = std::move(method);
}

void ClassInfo::addMember(std::string_view name, Getter get, Setter set)
{
    m_members[text::upper(name)] = Member{std::move(get), std::move(set)};
}

const ClassInfo::Method *ClassInfo::findMethod(std::string_view name) const
{
    std::string key = text::upper(name);
    for (const ClassInfo *c = this; c; c = c->m_base) {
        auto it = c->m_methods.find(key);
        if (it != c->m_methods.end())
            return &it->second;
    }
    return nullptr;
}

const ClassInfo::Member *ClassInfo::findMember(std::string_view name) const
{
    std::string key = text::upper(name);
    for (const ClassInfo *c = this; c; c = c->m_base) {
        auto it = c->m_members.find(key);
        if (it != c->m_members.end())
            return &it->second;
    }
    return nullptr;
}

bool ClassInfo::isKindOf(std::string_view className) const
{
    std::string key = text::upper(className);
    for (const ClassInfo *c = this; c; c = c->m_base)
        if (text::upper(c->m_name) == key)
            return true;
    return false;
}

const ClassInfo &Object::classInfo() const
{
    static const ClassInfo kBare("Object");
    return kBare;
}

Value Object::send(std::string_view message, const Args &args)
{
    if (const ClassInfo::Method *m = classInfo().findMethod(message))
        return (*m)(*this, args);
    bool assigns = !message.empty() && message.front() == '_';
    std::string_view member = assigns ? message.substr(1) : message;
    if (classInfo().findMember(member) == nullptr && !respondsTo(message))
        throw RuntimeError("Nieznany komunikat " + className() + ":" + std::string(message));
    if (assigns || !args.empty()) {
        Value v = args.empty() ? Value() : args.front();
        set(member, v);
        return v;
    }
    return get(member);
}

Value Object::get(std::string_view member) const
{
    const ClassInfo::Member *m = classInfo().findMember(member);
    if (!m)
        throw RuntimeError("Nie ma składowej " + className() + ":" + std::string(member));
    return m->get(*this);
}

void Object::set(std::string_view member, const Value &value)
{
    const ClassInfo::Member *m = classInfo().findMember(member);
    if (!m)
        throw RuntimeError("Nie ma składowej " + className() + ":" + std::string(member));
    if (!m->set)
        throw RuntimeError("Składowej " + className() + ":" + std::string(member) + " nie można zmienić");
    m->set(*this, value);
}

bool Object::respondsTo(std::string_view message) const
{
    if (classInfo().findMethod(message) || classInfo().findMember(message))
        return true;
    return !message.empty() && message.front() == '_' && classInfo().findMember(message.substr(1));
}

} // namespace zv
