// The table of public names: upper-case names of classes and functions that
// other libraries and macro texts reach by name (`Klasa():new(...)`,
// `FUNKCJA(...)`). Names match without regard to letter case. Each library
// registers its names through a registration function that the start-up
// calls; the table lives in the session, so a test starts with an empty one.
#pragma once

#include "platform/runtime/Object.h"
#include "platform/runtime/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace zv {

using Function = std::function<Value(const Args &)>;
using Factory = std::function<ObjectRef(const Args &)>;

// What a public class name gives: the class object. `new` creates an
// instance with the arguments, or gives nothing (NIL) when the class refused
// to open (its factory made no object); other messages go to the class side
// (class methods and members), when the class has one.
class ClassObject : public Object {
public:
    ClassObject(std::string name, Factory factory, ObjectRef classSide = nullptr);

    const std::string &name() const { return m_info.name(); }
    ObjectRef create(const Args &args = {}) const;
    const ObjectRef &classSide() const { return m_classSide; }

    const ClassInfo &classInfo() const override { return m_info; }
    Value send(std::string_view message, const Args &args = {}) override;
    Value get(std::string_view member) const override;
    void set(std::string_view member, const Value &value) override;
    bool respondsTo(std::string_view message) const override;

private:
    ClassInfo m_info;
    Factory m_factory;
    ObjectRef m_classSide;
};

class PublicNames {
public:
    // Registering a name again replaces the earlier entry (in its place).
    void addClass(std::string_view name, Factory factory, ObjectRef classSide = nullptr);
    // T is made with a constructor taking (const Args &), or a default one.
    template <class T>
    void addClass(std::string_view name, ObjectRef classSide = nullptr)
    {
        addClass(
            name,
            [](const Args &args) -> ObjectRef {
                if constexpr (std::is_constructible_v<T, const Args &>)
                    return std::make_shared<T>(args);
                else
                    return std::make_shared<T>();
            },
            std::move(classSide));
    }
    void addFunction(std::string_view name, Function function);

    bool isClass(std::string_view name) const;
    bool isFunction(std::string_view name) const;
    // The class object, or null when the name is no public class.
    std::shared_ptr<ClassObject> classObject(std::string_view name) const;
    // The function, or nullptr when the name is no public function.
    const Function *function(std::string_view name) const;

    // A new instance (nullptr when the class refused to open) / the
    // function's result; RuntimeError for an unknown name.
    ObjectRef create(std::string_view name, const Args &args = {}) const;
    Value call(std::string_view name, const Args &args = {}) const;

    // The upper-case names, in the order registered.
    std::vector<std::string> names() const;

private:
    struct Entry {
        std::string name;
        std::shared_ptr<ClassObject> classObject; // null for a function
        Function function;
    };
    const Entry *find(std::string_view name) const;
    void add(Entry entry);

    std::unordered_map<std::string, std::size_t> m_index;
    std::vector<Entry> m_entries;
};

} // namespace zv
