// Objects that answer messages by name: the objects macro texts and other
// libraries reach (`obj:metoda(...)`, `obj:member`, `obj:member := x`).
//
// A C++ class exposes its methods and members once, in a ClassInfo built with
// ClassBuilder; Object::send then finds them without regard to letter case:
//
//     class Licznik : public zv::Object {
//     public:
//         static const zv::ClassInfo &info();
//         const zv::ClassInfo &classInfo() const override { return info(); }
//         long dodaj(long n) { return nStan += n; }
//         long nStan = 0;
//     };
//     const zv::ClassInfo &Licznik::info()
//     {
//         static const zv::ClassInfo k = zv::ClassBuilder<Licznik>("Licznik")
//             .method("dodaj", &Licznik::dodaj)
//             .member("nStan", &Licznik::nStan)
//             .build();
//         return k;
//     }
//
// Method parameters and results convert from and to Value (bool, Decimal,
// integers, std::string, Date, Value, Args, object and array references); a
// missing argument is NIL and reads as false, 0, "", the empty date or null.
#pragma once

#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace zv {

class Object;

// The names one class answers to. A class built on another names that
// class's info as its base; lookups walk up the chain.
class ClassInfo {
public:
    using Method = std::function<Value(Object &, const Args &)>;
    using Getter = std::function<Value(const Object &)>;
    using Setter = std::function<void(Object &, const Value &)>; // empty: read-only
    struct Member {
        Getter get;
        Setter set;
    };

    explicit ClassInfo(std::string name, const ClassInfo *base = nullptr);

    const std::string &name() const { return m_name; }
    const ClassInfo *base() const { return m_base; }
    void addMethod(std::string_view name, Method method);
    void addMember(std::string_view name, Getter get, Setter set = {});
    const Method *findMethod(std::string_view name) const;
    const Member *findMember(std::string_view name) const;
    // True when this class is `className` or built on it (any letter case).
    bool isKindOf(std::string_view className) const;

private:
    std::string m_name;
    const ClassInfo *m_base;
    std::unordered_map<std::string, Method> m_methods; // by upper-case name
    std::unordered_map<std::string, Member> m_members;
};

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;

    // The class's names; a class that exposes names overrides this.
    virtual const ClassInfo &classInfo() const;
    std::string className() const { return classInfo().name(); }

    // Sends a message: a method of that name, else a member (read with no
    // argument, assigned with one; "_name" assigns too). RuntimeError when
    // the object has neither.
    virtual Value send(std::string_view message, const Args &args = {});
    virtual Value get(std::string_view member) const;
    virtual void set(std::string_view member, const Value &value);
    virtual bool respondsTo(std::string_view message) const;
};

// Conversions between Value and the C++ types of exposed methods and members.
template <class T>
std::remove_cvref_t<T> fromValue(const Value &v)
{
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, Value>) {
        return v;
    } else if constexpr (std::is_same_v<U, bool>) {
        return v.isNil() ? false : v.asLogical();
    } else if constexpr (std::is_same_v<U, Decimal>) {
        return v.isNil() ? Decimal() : v.asNumber();
    } else if constexpr (std::is_integral_v<U>) {
        return v.isNil() ? U(0) : static_cast<U>(v.asNumber().toInteger());
    } else if constexpr (std::is_same_v<U, std::string>) {
        return v.isNil() ? std::string() : v.asText();
    } else if constexpr (std::is_same_v<U, std::string_view>) {
        // Views the argument's own text, which outlives the call.
        return v.isNil() ? std::string_view() : std::string_view(v.asText());
    } else if constexpr (std::is_same_v<U, Date>) {
        return v.isNil() ? Date() : v.asDate();
    } else if constexpr (std::is_same_v<U, ArrayRef>) {
        return v.isNil() ? ArrayRef() : v.asArrayRef();
    } else if constexpr (std::is_same_v<U, CodeBlockRef>) {
        return v.isNil() ? CodeBlockRef() : v.asBlock();
    } else if constexpr (std::is_same_v<U, ObjectRef>) {
        return v.isNil() ? ObjectRef() : v.asObject();
    } else {
        static_assert(std::is_base_of_v<Object, typename U::element_type>, "no conversion from Value");
        if (v.isNil())
            return U();
        auto object = v.objectAs<typename U::element_type>();
        if (!object)
            throw RuntimeError("Oczekiwano obiektu innej klasy, otrzymano " + v.describe());
        return object;
    }
}

template <class T>
Value toValue(T &&x)
{
    return Value(std::forward<T>(x));
}

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(std::string name, const ClassInfo *base = nullptr) : m_info(std::move(name), base)
    {}

    template <class R, class... P>
    ClassBuilder &method(std::string_view name, R (T::*fn)(P...))
    {
        m_info.addMethod(name, [fn](Object &o, const Args &args) {
            return invoke<R, P...>(static_cast<T &>(o), fn, args, std::index_sequence_for<P...>{});
        });
        return *this;
    }
    template <class R, class... P>
    ClassBuilder &method(std::string_view name, R (T::*fn)(P...) const)
    {
        m_info.addMethod(name, [fn](Object &o, const Args &args) {
            return invoke<R, P...>(static_cast<const T &>(o), fn, args, std::index_sequence_for<P...>{});
        });
        return *this;
    }
    // A method written as a lambda over the raw arguments.
    ClassBuilder &method(std::string_view name, std::function<Value(T &, const Args &)> fn)
    {
        m_info.addMethod(name, [fn = std::move(fn)](Object &o, const Args &args) {
            return fn(static_cast<T &>(o), args);
        });
        return *this;
    }
    // A data member, readable and assignable by name.
    template <class M>
    ClassBuilder &member(std::string_view name, M T::*field)
    {
        m_info.addMember(
            name, [field](const Object &o) { return toValue(static_cast<const T &>(o).*field); },
            [field](Object &o, const Value &v) { static_cast<T &>(o).*field = fromValue<M>(v); });
        return *this;
    }
    // A computed member; without a setter it is read-only.
    ClassBuilder &property(std::string_view name, std::function<Value(const T &)> get,
                           std::function<void(T &, const Value &)> set = {})
    {
        ClassInfo::Setter setter;
        if (set)
            setter = [set = std::move(set)](Object &o, const Value &v) { set(static_cast<T &>(o), v); };
        m_info.addMember(
            name, [get = std::move(get)](const Object &o) { return get(static_cast<const T &>(o)); },
            std::move(setter));
        return *this;
    }
    ClassInfo build() { return std::move(m_info); }

private:
    template <class R, class... P, class Self, class Fn, std::size_t... I>
    static Value invoke(Self &self, Fn fn, const Args &args, std::index_sequence<I...>)
    {
        if constexpr (sizeof...(P) == 1 && (std::is_same_v<std::remove_cvref_t<P>, Args> && ...)) {
            if constexpr (std::is_void_v<R>) {
                (self.*fn)(args);
                return Value();
            } else {
                return toValue((self.*fn)(args));
            }
        } else {
            static const Value kNil;
            auto arg = [&args](std::size_t i) -> const Value & { return i < args.size() ? args[i] : kNil; };
            if constexpr (std::is_void_v<R>) {
                (self.*fn)(fromValue<P>(arg(I))...);
                return Value();
            } else {
                return toValue((self.*fn)(fromValue<P>(arg(I))...));
            }
        }
    }

    ClassInfo m_info;
};

} // namespace zv
