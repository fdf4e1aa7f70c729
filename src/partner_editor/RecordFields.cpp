#include "partner_editor/RecordFields.h"

#include "partners/PolaUstawienWspolnika.h"
#include "platform/db/Table.h"
#include "platform/libs/core/fields/PoleListy.h"
#include "platform/libs/core/fields/PoleNipu.h"
#include "platform/libs/core/fields/PrzyciskWspolnika.h"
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
    // The fields whose value is not what they show come first.
    if (auto *n = dynamic_cast<const PoleNipu *>(field))
        return Value(n->pobierzDana());
    if (auto *p = dynamic_cast<const PrzyciskWspolnika *>(field))
        return Value(p->pobierzDana());
    if (auto *l = dynamic_cast<const PoleListy *>(field))
        return Value(l->pobierzDana());
    if (auto *s = dynamic_cast<const KsiegowanieZUSdoPKPiR *>(field))
        return Value(s->pobierzDana());
    if (auto *s = dynamic_cast<const KsiegowanieFPdoPKPiR *>(field))
        return Value(s->pobierzDana());
    if (auto *s = dynamic_cast<const KsiegowanieZdrowotneDoPKPiR *>(field))
        return Value(s->pobierzDana());
    if (auto *s = dynamic_cast<const SkladkiOdliczaneWDanymMiesiacu *>(field))
        return Value(s->pobierzDana());
    if (auto *s = dynamic_cast<const PoleRozliczeniePodatkuDochodowego *>(field))
        return Value(s->pobierzDana());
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
    const std::string textValue = value.isText() ? text::trimRight(value.asText()) : std::string();
    const bool logical = value.isLogical() && value.asLogical();
    if (auto *n = dynamic_cast<PoleNipu *>(field)) {
        n->ustawDana(textValue);
    } else if (auto *p = dynamic_cast<PrzyciskWspolnika *>(field)) {
        p->ustawDana(textValue);
    } else if (auto *l = dynamic_cast<PoleListy *>(field)) {
        l->ustawDana(textValue);
    } else if (auto *s = dynamic_cast<KsiegowanieZUSdoPKPiR *>(field)) {
        s->ustawDana(logical);
    } else if (auto *s = dynamic_cast<KsiegowanieFPdoPKPiR *>(field)) {
        s->ustawDana(logical);
    } else if (auto *s = dynamic_cast<KsiegowanieZdrowotneDoPKPiR *>(field)) {
        s->ustawDana(value);
    } else if (auto *s = dynamic_cast<SkladkiOdliczaneWDanymMiesiacu *>(field)) {
        s->ustawDana(logical);
    } else if (auto *s = dynamic_cast<PoleRozliczeniePodatkuDochodowego *>(field)) {
        s->ustawDana(value);
    } else if (auto *t = dynamic_cast<PoleTekstowe *>(field)) {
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
    // A field that holds nothing (a drop-down whose stored code names no
    // item) stores the column's blank value.
    Value toStore = value;
    if (value.isNil()) {
        const Value current = rec.get(name);
        if (current.isNumber())
            toStore = Value(Decimal());
        else if (current.isLogical())
            toStore = Value(false);
        else if (current.isDate())
            toStore = Value(Date());
        else
            toStore = Value(std::string());
    }
    Status status = rec.set(name, toStore);
    if (!status)
        throw RuntimeError(std::string(name) + ": " + status.message());
}

} // namespace zv
