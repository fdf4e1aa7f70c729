#include "platform/runtime/Value.h"

#include "platform/runtime/Object.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"

namespace zv {

namespace {

// The kind's name as "Oczekiwano ..." needs it.
const char *wantedName(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Nil: return "NIL";
    case ValueKind::Logical: return "wartości logicznej";
    case ValueKind::Number: return "liczby";
    case ValueKind::Text: return "tekstu";
    case ValueKind::Date: return "daty";
    case ValueKind::Array: return "tablicy";
    case ValueKind::Object: return "obiektu";
    case ValueKind::Block: return "bloku kodu";
    }
    return "?";
}

[[noreturn]] void wrongKind(const Value &v, ValueKind wanted)
{
    throw RuntimeError(std::string("Oczekiwano ") + wantedName(wanted) + ", otrzymano " + v.describe());
}

} // namespace

Value Value::block(std::function<Value(const Args &)> body, std::string source)
{
    return Value(std::make_shared<const CodeBlock>(CodeBlock{std::move(body), std::move(source)}));
}

const char *Value::kindName(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Nil: return "NIL";
    case ValueKind::Logical: return "wartość logiczna";
    case ValueKind::Number: return "liczba";
    case ValueKind::Text: return "tekst";
    case ValueKind::Date: return "data";
    case ValueKind::Array: return "tablica";
    case ValueKind::Object: return "obiekt";
    case ValueKind::Block: return "blok kodu";
    }
    return "?";
}

bool Value::asLogical() const
{
    if (!isLogical())
        wrongKind(*this, ValueKind::Logical);
    return std::get<bool>(m_data);
}

const Decimal &Value::asNumber() const
{
    if (!isNumber())
        wrongKind(*this, ValueKind::Number);
    return std::get<Decimal>(m_data);
}

const std::string &Value::asText() const
{
    if (!isText())
        wrongKind(*this, ValueKind::Text);
    return *std::get<TextRef>(m_data);
}

Date Value::asDate() const
{
    if (!isDate())
        wrongKind(*this, ValueKind::Date);
    return std::get<Date>(m_data);
}

Array &Value::asArray() const
{
    return *asArrayRef();
}

const ArrayRef &Value::asArrayRef() const
{
    if (!isArray())
        wrongKind(*this, ValueKind::Array);
    return std::get<ArrayRef>(m_data);
}

const ObjectRef &Value::asObject() const
{
    if (!isObject())
        wrongKind(*this, ValueKind::Object);
    return std::get<ObjectRef>(m_data);
}

const CodeBlockRef &Value::asBlock() const
{
    if (!isBlock())
        wrongKind(*this, ValueKind::Block);
    return std::get<CodeBlockRef>(m_data);
}

Value Value::eval(const Args &args) const
{
    const CodeBlockRef &b = asBlock();
    if (!b->body)
        throw RuntimeError("Blok kodu bez treści", b->source);
    return b->body(args);
}

std::string Value::describe() const
{
    switch (kind()) {
    case ValueKind::Nil: return "NIL";
    case ValueKind::Logical: return asLogical() ? ".T." : ".F.";
    case ValueKind::Number: return asNumber().toString();
    case ValueKind::Text: return "'" + asText() + "'";
    case ValueKind::Date: return asDate().format('.');
    case ValueKind::Array: return "{...} (elementów: " + std::to_string(asArray().size()) + ")";
    case ValueKind::Object: return asObject() ? "obiekt " + asObject()->className() : "obiekt (brak)";
    case ValueKind::Block: return asBlock()->source.empty() ? "{|| ...}" : "{|| " + asBlock()->source + "}";
    }
    return "?";
}

bool isEmpty(const Value &v)
{
    switch (v.kind()) {
    case ValueKind::Nil: return true;
    case ValueKind::Logical: return !v.asLogical();
    case ValueKind::Number: return v.asNumber().isZero();
    case ValueKind::Text: return text::isBlank(v.asText());
    case ValueKind::Date: return v.asDate().isEmpty();
    case ValueKind::Array: return v.asArray().empty();
    case ValueKind::Object: return v.asObject() == nullptr;
    case ValueKind::Block: return v.asBlock() == nullptr;
    }
    return false;
}

namespace {

bool sameValue(const Value &a, const Value &b, bool exactText)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case ValueKind::Nil: return true;
    case ValueKind::Logical: return a.asLogical() == b.asLogical();
    case ValueKind::Number: return a.asNumber() == b.asNumber();
    case ValueKind::Text:
        return exactText ? text::equalExact(a.asText(), b.asText()) : text::equal(a.asText(), b.asText());
    case ValueKind::Date: return a.asDate() == b.asDate();
    case ValueKind::Array: return a.asArrayRef() == b.asArrayRef();
    case ValueKind::Object: return a.asObject() == b.asObject();
    case ValueKind::Block: return a.asBlock() == b.asBlock();
    }
    return false;
}

} // namespace

bool equal(const Value &a, const Value &b)
{
    return sameValue(a, b, false);
}

bool equalExact(const Value &a, const Value &b)
{
    return sameValue(a, b, true);
}

std::strong_ordering compare(const Value &a, const Value &b)
{
    if (a.kind() == b.kind()) {
        switch (a.kind()) {
        case ValueKind::Logical: return a.asLogical() <=> b.asLogical();
        case ValueKind::Number: return a.asNumber() <=> b.asNumber();
        case ValueKind::Text: return a.asText().compare(b.asText()) <=> 0;
        case ValueKind::Date: return a.asDate() <=> b.asDate();
        default: break;
        }
    }
    throw RuntimeError("Nie można porównać " + a.describe() + " z " + b.describe());
}

} // namespace zv
