#include "shell/EdycjaSkrotu.h"

#include "platform/db/Table.h"
#include "platform/db/TablePool.h"
#include "platform/db/Xbase.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PolePrzegladarki.h"

namespace zv {

namespace {

std::string tekstPola(const Table &table, const char *name)
{
    const int field = table.fieldIndex(name);
    return field >= 0 ? text::trim(table.getText(field)) : std::string();
}

} // namespace

EdycjaSkrotu::EdycjaSkrotu(std::string title, int workArea, long record, Browser *browser)
    : OknoEdycji(std::move(title), workArea, record, browser)
{}

PolePrzegladarki *EdycjaSkrotu::poleKlawisza() const
{
    return Pole.size() > 1 ? dynamic_cast<PolePrzegladarki *>(Pole[1]) : nullptr;
}

PolePrzegladarki *EdycjaSkrotu::poleFunkcji() const
{
    return Pole.size() > 2 ? dynamic_cast<PolePrzegladarki *>(Pole[2]) : nullptr;
}

void EdycjaSkrotu::TworzPola()
{
    Rozmiar = Size{460, 130};
    utworzPola(2);
    Widget *area = drawingArea();
    auto *napisKlawisza = make<Napis>(area, Point{10, 75}, "Klawisz");
    auto *klawisz = make<PolePrzegladarki>(area, Point{100, 75}, Size{130, 20}, "KLAWISZE",
                                           std::vector<std::string>{"KLAWISZ", "KOD"},
                                           std::vector<std::string>{"Klawisz", ""}, std::vector<int>{10, 0},
                                           std::vector<Value>{Value(""), Value(0)});
    klawisz->oNapis = napisKlawisza;
    klawisz->create(356);
    klawisz->wymagane();
    Pole[1] = klawisz;

    auto *napisFunkcji = make<Napis>(area, Point{10, 45}, "Funkcja");
    auto *funkcja = make<PolePrzegladarki>(area, Point{100, 45}, Size{330, 20}, "FUNKCJE",
                                           std::vector<std::string>{"FUNKCJA", "MAKRO"},
                                           std::vector<std::string>{"Funkcja", ""}, std::vector<int>{100, 0},
                                           std::vector<Value>{Value(""), Value("")});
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
    const std::string klawisz = tekstPola(*table, "KLAWISZ");
    const std::string funkcja = tekstPola(*table, "FUNKCJA");
    poleKlawisza()->UstawDana(klawisz);
    poleFunkcji()->UstawDana(funkcja);
    tablePool().select(WorkSpace);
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
    return klawisz != poleKlawisza()->PobierzDana() || funkcja != poleFunkcji()->PobierzDana();
}

bool EdycjaSkrotu::PolaWypelnione()
{
    PolePrzegladarki *klawisz = poleKlawisza();
    PolePrzegladarki *funkcja = poleFunkcji();
    // A shown value that is no catalogue row counts as not filled in.
    if (!klawisz->wybrany() || klawisz->PobierzDana().empty()) {
        NieprawidlowePole("Pole klawisza nie zostało wypełnione", 1);
        return false;
    }
    if (!funkcja->wybrany() || funkcja->PobierzDana().empty()) {
        NieprawidlowePole("Pole funkcji nie zostało wypełnione", 2);
        return false;
    }
    // A key another binding holds is refused by the base's key test, which
    // holds the table from the test to the save.
    return true;
}

std::string EdycjaSkrotu::IstniejeKluczSQL()
{
    PolePrzegladarki *klawisz = poleKlawisza();
    const Value code = klawisz && klawisz->Rekord.size() > 1 ? klawisz->Rekord.at(1) : Value();
    const long kod = code.isNumber() ? static_cast<long>(code.asNumber().toInteger()) : 0;
    return XQLPARSE("KOD={1}", {Value(Decimal(kod))});
}

std::string EdycjaSkrotu::tekstDuplikatu() const
{
    return kKluczZajety;
}

bool EdycjaSkrotu::ZapiszZmiany()
{
    return zapiszRekord([this](Table &table) {
        PolePrzegladarki *klawisz = poleKlawisza();
        PolePrzegladarki *funkcja = poleFunkcji();
        Status status = table.set("KLAWISZ", Value(klawisz->PobierzDana()));
        if (status)
            status = table.set("KOD", klawisz->Rekord.at(1));
        if (status)
            status = table.set("FUNKCJA", Value(funkcja->PobierzDana()));
        if (status)
            status = table.set("MAKRO", funkcja->Rekord.at(1));
        return status ? table.flush() : status;
    });
}

} // namespace zv
