// Table fields as runtime values, for the code that works by name.
#include "platform/db/Table.h"

#include "platform/db/KeyExpression.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Value.h"

#include <cmath>

namespace zv {

namespace {

// The field called `name`, as get(name) finds it.
int namedField(const Table &t, std::string_view name)
{
    const int field = t.fieldIndex(name);
    if (field < 0)
        throw RuntimeError(missingField(t.alias(), name));
    return field;
}

} // namespace

Value Table::get(int field) const
{
    assert(field >= 0 && field < fieldCount() && "field index out of range");
    if (isNull(field))
        return Value();
    switch (m_header.fields[size_t(field)].type) {
    case FieldType::Character:
    case FieldType::Varchar:
    case FieldType::Varbinary: return Value(getText(field));
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::Currency:
    case FieldType::Binary: {
        std::optional<Decimal> n = number(field);
        return n ? Value(*n) : Value();
    }
    case FieldType::Date:
    case FieldType::DateTime: return Value(getDate(field));
    case FieldType::Logical: return Value(getLogical(field));
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::General:
    case FieldType::Picture: {
        auto text = getMemo(field);
        if (!text)
            throw RuntimeError(text.status().message());
        return Value(std::move(*text));
    }
    }
    return Value();
}

Value Table::get(std::string_view name) const
{
    return get(namedField(*this, name));
}

Status Table::set(int field, const Value &value)
{
    if (field < 0 || field >= fieldCount())
        return Status::invalidArgument(alias() + ": no field " + std::to_string(field + 1));
    const FieldDef &f = m_header.fields[size_t(field)];
    switch (value.kind()) {
    case ValueKind::Text:
        if (dbf::isMemoType(f.type))
            return setMemo(field, value.asText());
        return setText(field, value.asText());
    case ValueKind::Number: return setNumber(field, value.asNumber());
    case ValueKind::Date: return setDate(field, value.asDate());
    case ValueKind::Logical: return setLogical(field, value.asLogical());
    default: break;
    }
    return Status::invalidArgument(alias() + ": field " + f.name + " cannot hold " + value.describe());
}

Status Table::set(std::string_view name, const Value &value)
{
    int field = fieldIndex(name);
    if (field < 0)
        return Status::invalidArgument(missingField(alias(), name));
    return set(field, value);
}

Result<bool> Table::seekValue(const Value &key, SeekMode mode)
{
    switch (key.kind()) {
    case ValueKind::Text: return seek(key.asText(), mode);
    case ValueKind::Date: return seek(key.asDate().toStored(), mode);
    case ValueKind::Logical: return seek(key.asLogical() ? "T" : "F", mode);
    case ValueKind::Number: {
        if (m_order == 0)
            return Status::invalidArgument(alias() + ": seek needs an order");
        const KeyExpression &expr = *orderExpression();
        Decimal d = key.asNumber();
        // Digits at the number's own scale; the key rounds to its decimals.
        std::string digits = d.toString();
        dbf::Number n = dbf::parseNumeric(reinterpret_cast<const uint8_t *>(digits.data()),
                                          int(digits.size()), d.scale());
        std::string bytes = expr.numberKey(n.mantissa, n.scale);
        if (bytes.empty())
            return Status::invalidArgument(alias() + ": the order's key does not start with a number");
        return seek(bytes, mode);
    }
    default: break;
    }
    return Status::invalidArgument(alias() + ": cannot seek " + key.describe());
}

std::string missingField(std::string_view table, std::string_view field)
{
    return std::string(table) + ": tabela nie ma pola " + std::string(field);
}

// These read the field as get() does, without making a value of it: code
// that works by name reads a few fields of every record it walks. Other
// types than the one asked for (a memo, which may fail to read) go
// through get().

Decimal numberAsStored(const Table &t, std::string_view name, const Decimal &value)
{
    const FieldDef &f = t.fields()[size_t(namedField(t, name))];
    switch (f.type) {
    case FieldType::Numeric:
    case FieldType::Float: return value.rounded(f.decimals);
    case FieldType::Integer: return value.rounded(0);
    case FieldType::Currency: return value.rounded(4);
    case FieldType::Binary: { // as number() reads the double back
        const double d = value.toDouble();
        return std::fabs(d) < 1e-12 ? Decimal() : Decimal::fromDouble(d);
    }
    default: return value;
    }
}

Decimal numberField(const Table &t, std::string_view name)
{
    const int field = namedField(t, name);
    switch (t.fields()[size_t(field)].type) {
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::Currency:
    case FieldType::Binary: return t.isNull(field) ? Decimal() : t.number(field).value_or(Decimal());
    default: {
        const Value v = t.get(field);
        return v.isNumber() ? v.asNumber() : Decimal();
    }
    }
}

std::string textField(const Table &t, std::string_view name)
{
    const int field = namedField(t, name);
    switch (t.fields()[size_t(field)].type) {
    case FieldType::Character:
    case FieldType::Varchar:
    case FieldType::Varbinary: return t.isNull(field) ? std::string() : t.getText(field);
    default: {
        const Value v = t.get(field);
        return v.isText() ? v.asText() : std::string();
    }
    }
}

Date dateField(const Table &t, std::string_view name)
{
    const int field = namedField(t, name);
    switch (t.fields()[size_t(field)].type) {
    case FieldType::Date:
    case FieldType::DateTime: return t.isNull(field) ? Date() : t.getDate(field);
    default: {
        const Value v = t.get(field);
        return v.isDate() ? v.asDate() : Date();
    }
    }
}

} // namespace zv
