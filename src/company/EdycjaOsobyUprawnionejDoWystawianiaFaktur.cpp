#include "company/EdycjaOsobyUprawnionejDoWystawianiaFaktur.h"

#include "platform/db/Table.h"
#include "platform/db/TablePool.h"
#include "platform/db/Xbase.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleTekstowe.h"

namespace zv {
namespace {

constexpr int kSlotSurname = 1; // Pole[1]
constexpr int kSlotName = 2;    // Pole[2]

std::string stored(const char *field)
{
    Table *t = tablePool().table();
    Value v = t ? t->get(field) : Value();
    return v.isText() ? text::trimRight(v.asText()) : std::string();
}

} // namespace

void EdycjaOsobyUprawnionejDoWystawianiaFaktur::TworzPola()
{
    Rozmiar = Size{450, 130};
    utworzPola(2);
    make<Napis>(drawingArea(), Point{10, 75}, "Nazwisko");
    auto *surname = make<PoleTekstowe>(drawingArea(), Point{100, 75}, Size{340, 20}, 50);
    surname->create(1503);
    surname->wymagane();
    Pole[kSlotSurname] = surname;
    make<Napis>(drawingArea(), Point{10, 45}, "Imię");
    auto *name = make<PoleTekstowe>(drawingArea(), Point{100, 45}, Size{340, 20}, 50);
    name->create(1504);
    name->wymagane();
    Pole[kSlotName] = name;
}

void EdycjaOsobyUprawnionejDoWystawianiaFaktur::WypelnijPola()
{
    tablePool().select(WorkSpace);
    if (Rekord != 0) {
        static_cast<PoleTekstowe *>(Pole[kSlotSurname])->ustawDana(stored("NAZWISKO"));
        static_cast<PoleTekstowe *>(Pole[kSlotName])->ustawDana(stored("IMIE"));
    }
}

bool EdycjaOsobyUprawnionejDoWystawianiaFaktur::SaZmiany()
{
    tablePool().select(WorkSpace);
    return stored("NAZWISKO") !=
               text::trimRight(static_cast<PoleTekstowe *>(Pole[kSlotSurname])->pobierzDana()) ||
           stored("IMIE") != text::trimRight(static_cast<PoleTekstowe *>(Pole[kSlotName])->pobierzDana());
}

bool EdycjaOsobyUprawnionejDoWystawianiaFaktur::PolaWypelnione()
{
    if (static_cast<PoleTekstowe *>(Pole[kSlotSurname])->brakWartosci()) {
        NieprawidlowePole("Proszę podać nazwisko", kSlotSurname);
        return false;
    }
    if (static_cast<PoleTekstowe *>(Pole[kSlotName])->brakWartosci()) {
        NieprawidlowePole("Proszę podać imię", kSlotName);
        return false;
    }
    return true;
}

bool EdycjaOsobyUprawnionejDoWystawianiaFaktur::ZapiszZmiany()
{
    return zapiszRekord([this](Table &t) {
        Status status =
            t.set("NAZWISKO", Value(static_cast<PoleTekstowe *>(Pole[kSlotSurname])->pobierzDana()));
        if (status)
            status = t.set("IMIE", Value(static_cast<PoleTekstowe *>(Pole[kSlotName])->pobierzDana()));
        return status ? t.flush() : status;
    });
}

} // namespace zv
