// A dynamic value, for the edges where the program works by name: global
// variables, public names, macro texts, messages sent to objects by name.
// The program's own logic uses ordinary C++ types.
//
// Arrays are shared and mutable: copying a Value copies the reference, as
// the runtime's arrays behave. Objects are shared too.
#pragma once

#include "platform/runtime/Date.h"
#include "platform/runtime/Decimal.h"

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zv {

class Object;
class Value;

using Args = std::vector<Value>;
using Array = std::vector<Value>;
using ArrayRef = std::shared_ptr<Array>;
using ObjectRef = std::shared_ptr<Object>;

// A callable value: a code block of a macro text, or a C++ function.
struct CodeBlock {
    std::function<Value(const Args &)> body;
    std::string source; // the text it was compiled from, when there is one
};
using CodeBlockRef = std::shared_ptr<const CodeBlock>;

enum class ValueKind { Nil, Logical, Number, Text, Date, Array, Object, Block };

class Value {
public:
    Value() = default; // NIL: no value
    Value(bool v) : m_data(v) {}
    // Numbers are exact: a double must become a Decimal on purpose.
    Value(double) = delete;
    template <class T>
    Value(T *) = delete; // no pointer may turn into a logical
    Value(Decimal v) : m_data(v) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) Value(T v) : m_data(Decimal(static_cast<long long>(v))) {}
    Value(std::string v) : m_data(std::make_shared<const std::string>(std::move(v))) {}
    Value(std::string_view v) : m_data(std::make_shared<const std::string>(v)) {}
    Value(const char *v) : m_data(std::make_shared<const std::string>(v)) {}
    Value(Date v) : m_data(v) {}
    // A new array holding these elements.
    Value(Array elements) : m_data(std::make_shared<Array>(std::move(elements))) {}
    Value(ArrayRef array) : m_data(std::move(array)) {}
    template <std::derived_from<Object> T>
    Value(std::shared_ptr<T> object) : m_data(ObjectRef(std::move(object)))
    {}
    Value(CodeBlockRef block) : m_data(std::move(block)) {}
    // A code block around a C++ callable.
    static Value block(std::function<Value(const Args &)> body, std::string source = {});

    ValueKind kind() const { return static_cast<ValueKind>(m_data.index()); }
    bool isNil() const { return kind() == ValueKind::Nil; }
    bool isLogical() const { return kind() == ValueKind::Logical; }
    bool isNumber() const { return kind() == ValueKind::Number; }
    bool isText() const { return kind() == ValueKind::Text; }
    bool isDate() const { return kind() == ValueKind::Date; }
    bool isArray() const { return kind() == ValueKind::Array; }
    bool isObject() const { return kind() == ValueKind::Object; }
    bool isBlock() const { return kind() == ValueKind::Block; }

    // Typed reads; each throws RuntimeError when the value is of another
    // kind (NIL included).
    bool asLogical() const;
    const Decimal &asNumber() const;
    const std::string &asText() const;
    Date asDate() const;
    Array &asArray() const; // the shared array itself
    const ArrayRef &asArrayRef() const;
    const ObjectRef &asObject() const;
    const CodeBlockRef &asBlock() const;
    // The object as T, or null when it is no object or no T.
    template <class T>
    std::shared_ptr<T> objectAs() const
    {
        return isObject() ? std::dynamic_pointer_cast<T>(std::get<ObjectRef>(m_data)) : nullptr;
    }

    // Runs a code block with these arguments; RuntimeError for other kinds.
    Value eval(const Args &args = {}) const;

    // "NIL", ".T.", "12.50", "'text'", "05.03.2025", "{...} (elementów: 3)",
    // "obiekt Klasa", "{|| ...}": for error texts (settings keep scalars so).
    std::string describe() const;
    // Name of the kind for error texts: "NIL", "wartość logiczna", "liczba", ...
    static const char *kindName(ValueKind kind);

private:
    // Texts are immutable and shared, so copying a Value never copies one.
    using TextRef = std::shared_ptr<const std::string>;
    std::variant<std::monostate, bool, Decimal, TextRef, Date, ArrayRef, ObjectRef, CodeBlockRef> m_data;
};

// Empty as the program tests it: NIL, false, zero, a blank text (spaces
// only), the empty date and an array without elements. Objects and code
// blocks are never empty.
bool isEmpty(const Value &v);

// `=` of the runtime: texts compare non-exactly (a text equals every text it
// begins with), numbers by value, dates, logicals and NIL by value, arrays,
// objects and blocks by identity. Values of different kinds are unequal.
bool equal(const Value &a, const Value &b);
// `==`: as equal(), but texts must be equal as a whole.
bool equalExact(const Value &a, const Value &b);
// Order of two numbers, texts (byte order), dates or logicals (false first);
// RuntimeError for other kinds or kinds that differ.
std::strong_ordering compare(const Value &a, const Value &b);

} // namespace zv
