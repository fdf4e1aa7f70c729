#include "platform/runtime/PublicNames.h"

#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"

namespace zv {

ClassObject::ClassObject(std::string name, Factory factory, ObjectRef classSide)
    : m_info(std::move(name)), m_factory(std::move(factory)), m_classSide(std::move(classSide))
{}

ObjectRef ClassObject::create(const Args &args) const
{
    if (!m_factory)
        throw RuntimeError("Klasa " + name() + " nie ma metody new");
    // Nothing is an entry that refused to open (the user declined to close
    // the other windows, a second editor, no rights): it has said why.
    return m_factory(args);
}

Value ClassObject::send(std::string_view message, const Args &args)
{
    if (text::upper(message) == "NEW") {
        ObjectRef object = create(args);
        return object ? Value(std::move(object)) : Value();
    }
    if (m_classSide)
        return m_classSide->send(message, args);
    throw RuntimeError("Nieznany komunikat " + name() + "():" + std::string(message));
}

Value ClassObject::get(std::string_view member) const
{
    if (m_classSide)
        return m_classSide->get(member);
    throw RuntimeError("Nie ma składowej klasy " + name() + "():" + std::string(member));
}

void ClassObject::set(std::string_view member, const Value &value)
{
    if (!m_classSide)
        throw RuntimeError("Nie ma składowej klasy " + name() + "():" + std::string(member));
    m_classSide->set(member, value);
}

bool ClassObject::respondsTo(std::string_view message) const
{
    return text::upper(message) == "NEW" || (m_classSide && m_classSide->respondsTo(message));
}

void PublicNames::add(Entry entry)
{
    auto it = m_index.find(entry.name);
    if (it != m_index.end()) {
        m_entries[it->second] = std::move(entry);
        return;
    }
    m_index.emplace(entry.name, m_entries.size());
    m_entries.push_back(std::move(entry));
}

void PublicNames::addClass(std::string_view name, Factory factory, ObjectRef classSide)
{
    std::string key = text::upper(name);
    auto object = std::make_shared<ClassObject>(key, std::move(factory), std::move(classSide));
    add(Entry{std::move(key), std::move(object), {}});
}

void PublicNames::addFunction(std::string_view name, Function function)
{
    add(Entry{text::upper(name), nullptr, std::move(function)});
}

const PublicNames::Entry *PublicNames::find(std::string_view name) const
{
    auto it = m_index.find(text::upper(name));
    return it == m_index.end() ? nullptr : &m_entries[it->second];
}

bool PublicNames::isClass(std::string_view name) const
{
    const Entry *e = find(name);
    return e && e->classObject;
}

bool PublicNames::isFunction(std::string_view name) const
{
    const Entry *e = find(name);
    return e && !e->classObject;
}

std::shared_ptr<ClassObject> PublicNames::classObject(std::string_view name) const
{
    const Entry *e = find(name);
    return e ? e->classObject : nullptr;
}

const Function *PublicNames::function(std::string_view name) const
{
    const Entry *e = find(name);
    return e && !e->classObject ? &e->function : nullptr;
}

ObjectRef PublicNames::create(std::string_view name, const Args &args) const
{
    auto c = classObject(name);
    if (!c)
        throw RuntimeError("Nie ma klasy publicznej " + text::upper(name));
    return c->create(args);
}

Value PublicNames::call(std::string_view name, const Args &args) const
{
    const Function *f = function(name);
    if (!f || !*f)
        throw RuntimeError("Nie ma funkcji publicznej " + text::upper(name));
    return (*f)(args);
}

std::vector<std::string> PublicNames::names() const
{
    std::vector<std::string> out;
    out.reserve(m_entries.size());
    for (const Entry &e : m_entries)
        out.push_back(e.name);
    return out;
}

} // namespace zv
