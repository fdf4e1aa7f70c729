#include "partner_editor/RecordFields.h"

#include "platform/db/Table.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/PoleDaty.h"
#include "platform/ui/PoleLiczby.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/PoleZwijane.h"
#include "platform/ui/PrzyciskMiesiecy.h"

namespace zv {

std::string monthColumn(std::string_view family, int month, std::string_view suffix)
{
    std::string name(family);
    if (month < 10)
        name += '0';
    name += std::to_string(month);
    name += suffix;
    return name;
}

Value column(const Table &rec, std::string_view name)
{
    Value v = rec.get(name);
    if (v.isText())
        return Value(text::trimRight(v.asText()));
    return v;
}

std::string columnText(const Table &rec, std::string_view name)
{
    Value v = column(rec, name);
    return v.isText() ? v.asText() : std::string();
}

bool columnLogical(const Table &rec, std::string_view name)
{
    Value v = rec.get(name);
    return v.isLogical() && v.asLogical();
}

Decimal columnNumber(const Table &rec, std::string_view name)
{
    Value v = rec.get(name);
    return v.isNumber() ? v.asNumber() : Decimal();
}

Value fieldValue(const Field *field)
{
    if (!field)
        return {};
    if (auto *t = dynamic_cast<const PoleTekstowe *>(field))
        return Value(t->pobierzDana());
    if (auto *d = dynamic_cast<const PoleDaty *>(field))
        return Value(d->pobierzDana());
    if (auto *b = dynamic_cast<const PoleZaznaczenia *>(field))
        return Value(b->pobierzDana());
    if (auto *n = dynamic_cast<const PoleLiczby *>(field))
        return Value(n->pobierzDana());
    if (auto *z = dynamic_cast<const PoleZwijane *>(field))
        return z->pobierzDana();
    if (auto *m = dynamic_cast<const PrzyciskMiesiecy *>(field))
        return Value(m->PobierzDana());
    return field->value();
}

void setFieldValue(Field *field, const Value &value)
{
    if (!field)
        return;
    if (auto *t = dynamic_cast<PoleTekstowe *>(field)) {
        t->ustawDana(value.isText() ? text::trimRight(value.asText()) : std::string());
    } else if (auto *d = dynamic_cast<PoleDaty *>(field)) {
        d->ustawDana(value.isDate() ? value.asDate() : Date());
    } else if (auto *b = dynamic_cast<PoleZaznaczenia *>(field)) {
        b->ustawDana(value.isLogical() && value.asLogical());
    } else if (auto *n = dynamic_cast<PoleLiczby *>(field)) {
        n->ustawDana(value.isNumber() ? value.asNumber() : Decimal());
    } else if (auto *z = dynamic_cast<PoleZwijane *>(field)) {
        z->ustawDana(value);
    } else if (auto *m = dynamic_cast<PrzyciskMiesiecy *>(field)) {
        m->ustawDana(value.isText() ? std::string_view(value.asText()) : std::string_view());
    }
}

bool differs(const Value &a, const Value &b)
{
    if (a.isText() && b.isText())
        return text::trimRight(a.asText()) != text::trimRight(b.asText());
    if (a.isNumber() && b.isNumber())
        return a.asNumber() != b.asNumber();
    // A column that holds nothing yet (a new record's blank row) equals an
    // empty value of the field's kind.
    if (a.isNil() || b.isNil())
        return !(isEmpty(a) && isEmpty(b));
    return !equalExact(a, b);
}

bool trimmedDiffers(std::string_view a, std::string_view b)
{
    return text::trim(a) != text::trim(b);
}

void put(Table &rec, std::string_view name, const Value &value)
{
    Status status = rec.set(name, value);
    if (!status)
        throw RuntimeError(std::string(name) + ": " + status.message());
}

} // namespace zv
