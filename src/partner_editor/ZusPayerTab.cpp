// "ZUS/Płatnik": the person as the contribution payer, with "Wypełnij",
// which fills the page from the company and the personal data.
#include "partner_editor/EdycjaWspolnikow.h"
#include "partner_editor/PartnerSlots.h"
#include "partner_editor/RecordFields.h"
#include "platform/db/Table.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleDaty.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZwijane.h"

namespace zv {
namespace {

// The text fields of the page and their columns; the document kind (169)
// and the birth date (173) are handled by themselves.
struct TextColumn {
    int slot;
    const char *column;
};
constexpr TextColumn kBeforeKind[] = {{slot::kPayerShortName, "Z_NAZWASKR"},
                                      {slot::kPayerNip, "Z_NIP"},
                                      {slot::kPayerRegon, "Z_REGON"},
                                      {slot::kPayerPesel, "Z_PESEL"}};
constexpr TextColumn kAfterKind[] = {{slot::kPayerDocument, "Z_DOKUMENT"},
                                     {slot::kPayerSurname, "Z_NAZWISKO"},
                                     {slot::kPayerFirstName, "Z_IMIE"}};

// A member of the current company; the company record's column when the
// company object has no such member.
std::string companyText(std::string_view member, std::string_view column)
{
    const ObjectRef firma = globals().exists("oFirma") ? globals().object("oFirma") : nullptr;
    Value v = firma ? firma->get(member) : Value();
    if (v.isNil() && firma)
        v = firma->get(column);
    return v.isText() ? text::trim(v.asText()) : std::string();
}

} // namespace

void EdycjaWspolnikow::buildZusPayerTab(Widget *page, int nH)
{
    auto rowY = [nH](int row) { return nH + 20 - 30 * row; };
    auto label = [page](int x, int y, const char *text) { make<Napis>(page, Point{x, y}, text); };
    auto text = [&](int slotNo, int x, int y, int width, int length, int help) {
        auto *f = make<PoleTekstowe>(page, Point{x, y}, Size{width, 20}, length);
        f->create(help);
        Pole[static_cast<std::size_t>(slotNo)] = f;
        return f;
    };
    auto *fill = make<PrzyciskZIkona>(page, Point{120, rowY(0)}, Size{100, 25}, "Wypełnij", 117);
    fill->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        kopiujDoZusPlatnika();
    };
    label(10, rowY(1), "Nazwa skrócona");
    text(slot::kPayerShortName, 120, rowY(1), 590, 31, 2001);
    label(10, rowY(2), "NIP");
    text(slot::kPayerNip, 120, rowY(2), 240, 15, 2002);
    label(370, rowY(2), "REGON");
    text(slot::kPayerRegon, 470, rowY(2), 240, 14, 2003);
    label(10, rowY(3), "PESEL");
    text(slot::kPayerPesel, 120, rowY(3), 240, 11, 2004);
    label(10, rowY(4), "Rodzaj dokumentu");
    auto *kind = make<PoleZwijane>(page, Point{120, rowY(4) - 180}, Size{240, 200});
    kind->create(2005);
    for (const char *item : {"Brak", "Dowód osobisty", "Paszport"})
        kind->addItem(item);
    kind->ustawDana(Value(1));
    kind->itemSelected = [this] { zmianaRodzajuDokumentuZUS(); };
    Pole[slot::kPayerDocumentKind] = kind;
    label(370, rowY(4), "Seria i numer");
    text(slot::kPayerDocument, 470, rowY(4), 240, 9, 2006);
    label(10, rowY(5), "Nazwisko");
    text(slot::kPayerSurname, 120, rowY(5), 240, 31, 2007)->bZmiana = [this] { zmianaRodzajuDokumentuZUS(); };
    label(370, rowY(5), "Imię pierwsze");
    text(slot::kPayerFirstName, 470, rowY(5), 240, 22, 2008)->bZmiana = [this] {
        zmianaRodzajuDokumentuZUS();
    };
    label(10, rowY(6), "Data urodzenia");
    auto *birth = make<PoleDaty>(page, Point{120, rowY(6)});
    birth->create(2009);
    birth->mozeBycPuste();
    Pole[slot::kPayerBirthDate] = birth;
}

void EdycjaWspolnikow::loadZusPayerTab(const Table &rec)
{
    for (const TextColumn &c : kBeforeKind)
        setFieldValue(Pole[static_cast<std::size_t>(c.slot)], column(rec, c.column));
    setFieldValue(Pole[slot::kPayerDocumentKind], Value(columnNumber(rec, "Z_RDOK") + Decimal(1)));
    zmianaRodzajuDokumentuZUS();
    for (const TextColumn &c : kAfterKind)
        setFieldValue(Pole[static_cast<std::size_t>(c.slot)], column(rec, c.column));
    setFieldValue(Pole[slot::kPayerBirthDate], column(rec, "Z_DATAUR"));
}

bool EdycjaWspolnikow::zusPayerTabChanged(const Table &rec) const
{
    auto textChanged = [&](const TextColumn &c) {
        return differs(fieldValue(Pole[static_cast<std::size_t>(c.slot)]), column(rec, c.column));
    };
    for (const TextColumn &c : kBeforeKind) {
        if (textChanged(c))
            return true;
    }
    for (const TextColumn &c : kAfterKind) {
        if (textChanged(c))
            return true;
    }
    auto *kind = pole<PoleZwijane>(slot::kPayerDocumentKind);
    if (kind && Decimal(kind->position() - 1) != columnNumber(rec, "Z_RDOK"))
        return true;
    return differs(fieldValue(Pole[slot::kPayerBirthDate]), column(rec, "Z_DATAUR"));
}

void EdycjaWspolnikow::saveZusPayerTab(Table &rec)
{
    for (const TextColumn &c : kBeforeKind)
        put(rec, c.column, fieldValue(Pole[static_cast<std::size_t>(c.slot)]));
    if (auto *kind = pole<PoleZwijane>(slot::kPayerDocumentKind))
        put(rec, "Z_RDOK", Value(kind->position() - 1));
    for (const TextColumn &c : kAfterKind)
        put(rec, c.column, fieldValue(Pole[static_cast<std::size_t>(c.slot)]));
    put(rec, "Z_DATAUR", fieldValue(Pole[slot::kPayerBirthDate]));
}

void EdycjaWspolnikow::kopiujDoZusPlatnika()
{
    auto textOf = [this](int slotNo) {
        const Value v = fieldValue(Pole[static_cast<std::size_t>(slotNo)]);
        return v.isText() ? v.asText() : std::string();
    };
    setFieldValue(Pole[slot::kPayerShortName], Value(companyText("nazwaSkrocona", "NAZWASKR")));
    std::string nip = textOf(slot::kNip);
    std::erase(nip, '-');
    setFieldValue(Pole[slot::kPayerNip], Value(nip));
    setFieldValue(Pole[slot::kPayerRegon], Value(companyText("REGON", "REGON")));
    setFieldValue(Pole[slot::kPayerPesel], Value(textOf(slot::kPesel)));
    const std::string document = textOf(slot::kIdCard);
    const bool hasDocument = !text::isBlank(document);
    setFieldValue(Pole[slot::kPayerDocumentKind], Value(hasDocument ? 2 : 1));
    setFieldValue(Pole[slot::kPayerDocument], Value(hasDocument ? document : std::string()));
    setFieldValue(Pole[slot::kPayerSurname], Value(textOf(slot::kSurname)));
    setFieldValue(Pole[slot::kPayerFirstName], Value(textOf(slot::kFirstName)));
    setFieldValue(Pole[slot::kPayerBirthDate], fieldValue(Pole[slot::kBirthDate]));
    // The kind and the names were set without their handlers: the number's
    // field follows the kind filled in, as it does when the kind is picked.
    zmianaRodzajuDokumentuZUS();
}

} // namespace zv
