#include "shell/EdycjaSkrotu.h"

#include "platform/db/Table.h"
#include "platform/db/TablePool.h"
#include "platform/db/Xbase.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleZwijane.h"

namespace zv {

namespace {

// Fills a drop-down with a catalogue's rows: the shown field as the item's
// text, the second field as its code.
void wypelnijZKatalogu(PoleZwijane &pole, const char *katalog, const char *pokazane, const char *drugie,
                       bool liczba)
{
    TablePool &pool = tablePool();
    const int previous = pool.current();
    if (OTWORZZBIOR(katalog) < 0) {
        pool.select(previous);
        return;
    }
    if (Table *table = pool.table()) {
        const int a = table->fieldIndex(pokazane);
        const int b = table->fieldIndex(drugie);
        if (a >= 0 && b >= 0) {
            for (Status s = table->goTop(); s.isOk() && !table->eof(); s = table->skip(1)) {
                Value code = liczba ? Value(table->getNumber(b)) : Value(text::trim(table->getText(b)));
                pole.addItem(text::trim(table->getText(a)), code);
            }
        }
    }
    ZAMKNIJZBIOR();
    pool.select(previous);
}

std::string tekstPola(const Table &table, const char *name)
{
    const int field = table.fieldIndex(name);
    return field >= 0 ? text::trim(table.getText(field)) : std::string();
}

} // namespace

EdycjaSkrotu::EdycjaSkrotu(std::string title, int workArea, long record, Browser *browser)
    : OknoEdycji(std::move(title), workArea, record, browser)
{}

PoleZwijane *EdycjaSkrotu::poleKlawisza() const
{
    return Pole.size() > 1 ? dynamic_cast<PoleZwijane *>(Pole[1]) : nullptr;
}

PoleZwijane *EdycjaSkrotu::poleFunkcji() const
{
    return Pole.size() > 2 ? dynamic_cast<PoleZwijane *>(Pole[2]) : nullptr;
}

void EdycjaSkrotu::TworzPola()
{
    Rozmiar = Size{460, 130};
    utworzPola(2);
    Widget *area = drawingArea();
    auto *napisKlawisza = make<Napis>(area, Point{10, 75}, "Klawisz");
    auto *klawisz = make<PoleZwijane>(area, Point{100, 75}, Size{130, 20});
    wypelnijZKatalogu(*klawisz, "KLAWISZE", "KLAWISZ", "KOD", true);
    klawisz->oNapis = napisKlawisza;
    klawisz->create(356);
    klawisz->wymagane();
    Pole[1] = klawisz;

    auto *napisFunkcji = make<Napis>(area, Point{10, 45}, "Funkcja");
    auto *funkcja = make<PoleZwijane>(area, Point{100, 45}, Size{330, 20});
    wypelnijZKatalogu(*funkcja, "FUNKCJE", "FUNKCJA", "MAKRO", false);
    funkcja->oNapis = napisFunkcji;
    funkcja->create(357);
    funkcja->wymagane();
    Pole[2] = funkcja;
}

void EdycjaSkrotu::WypelnijPola()
{
    tablePool().select(WorkSpace);
    Table *table = tablePool().table(WorkSpace);
    if (Rekord == 0 || !table || table->eof())
        return;
    poleKlawisza()->ustawZawartosc(tekstPola(*table, "KLAWISZ"));
    poleFunkcji()->ustawZawartosc(tekstPola(*table, "FUNKCJA"));
}

bool EdycjaSkrotu::SaZmiany()
{
    tablePool().select(WorkSpace);
    Table *table = tablePool().table(WorkSpace);
    std::string klawisz, funkcja;
    if (Rekord != 0 && table && !table->eof()) {
        klawisz = tekstPola(*table, "KLAWISZ");
        funkcja = tekstPola(*table, "FUNKCJA");
    }
    // Keys compare exactly: "F1" typed over a stored "F10" is a change.
    return klawisz != text::trim(poleKlawisza()->pobierzZawartosc()) ||
           funkcja != text::trim(poleFunkcji()->pobierzZawartosc());
}

bool EdycjaSkrotu::PolaWypelnione()
{
    PoleZwijane *klawisz = poleKlawisza();
    PoleZwijane *funkcja = poleFunkcji();
    if (klawisz->position() == 0 || text::trim(klawisz->pobierzZawartosc()).empty()) {
        NieprawidlowePole("Pole klawisza nie zostało wypełnione", 1);
        return false;
    }
    if (funkcja->position() == 0 || text::trim(funkcja->pobierzZawartosc()).empty()) {
        NieprawidlowePole("Pole funkcji nie zostało wypełnione", 2);
        return false;
    }
    const long kod = static_cast<long>(klawisz->pobierzDana().asNumber().toInteger());
    // The edited binding itself does not count; a new one (Rekord 0) meets
    // every stored record.
    const uint32_t wlasny = Rekord > 0 ? static_cast<uint32_t>(Rekord) : 0;
    bool duplikat = false;
    TablePool &pool = tablePool();
    if (OTWORZZBIOR("SKROTY") >= 0) {
        if (Table *table = pool.table()) {
            const int kodField = table->fieldIndex("KOD");
            for (Status s = table->goTop(); kodField >= 0 && s.isOk() && !table->eof(); s = table->skip(1)) {
                if (table->getNumber(kodField).toInteger() == kod && table->recno() != wlasny)
                    duplikat = true;
            }
        }
        ZAMKNIJZBIOR();
    }
    pool.select(WorkSpace);
    if (duplikat) {
        NieprawidlowePole(kKluczZajety, 1);
        return false;
    }
    return true;
}

bool EdycjaSkrotu::ZapiszZmiany()
{
    tablePool().select(WorkSpace);
    Table *table = tablePool().table(WorkSpace);
    if (!table || !RECLOCK())
        return false; // the base tells the user the binding was not saved
    PoleZwijane *klawisz = poleKlawisza();
    PoleZwijane *funkcja = poleFunkcji();
    bool ok = table->set("KLAWISZ", Value(text::trim(klawisz->pobierzZawartosc()))).isOk();
    ok = table->set("KOD", klawisz->pobierzDana()).isOk() && ok;
    ok = table->set("FUNKCJA", Value(text::trim(funkcja->pobierzZawartosc()))).isOk() && ok;
    ok = table->set("MAKRO", funkcja->pobierzDana()).isOk() && ok;
    ok = table->flush().isOk() && ok;
    RECUNLOCK();
    return ok;
}

} // namespace zv
