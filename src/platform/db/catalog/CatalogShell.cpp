// The program's own catalogues: the function catalogue behind the toolbar
// and the keyboard shortcuts, the key catalogue, and the user's shortcuts.
#include "platform/db/catalog/CatalogBuild.h"
#include "platform/db/catalog/CatalogParts.h"
#include "platform/db/catalog/KeyCodes.h"

#include <string>

namespace zv::catalog_parts {

using namespace catalog_build;

namespace {

struct FunctionRow {
    const char *name;      // FUNKCJA: shown as the button's hint and stored in the toolbar store
    const char *macro;     // MAKRO: opens a window or runs a function by its public name
    int image;             // IMAGE: icon of the toolbar icon libraries
    const char *condition; // WARUNEK: empty means always available
};

// Macro texts reach this program only through its public names and global
// variables; GOkno is the main window that list windows take as parent.
constexpr FunctionRow kFunctions[] = {
    {"Dane firmy", "EdycjaFirmy():new()", 30, ""},
    {"Dane właściciela", "PlanWlasciciela():new(NIL, .F.)", 31, ""},
    {"Właściciele i wspólnicy", "PlanWspolnikow():new(GOkno)", 32, ""},
    {"Osoby uprawnione do wystawiania faktur", "PlanOsobUprawnionychDoWystawianiaFaktur():new(GOkno)", 158,
     ""},
    {"Stawki VAT", "PlanStawekVAT():new(GOkno)", 122, ""},
    {"Skala podatkowa", "SkalaPodatkowa():new()", 33, ""},
    {"Stawki ryczałtu", "StawkiRyczaltu():new()", 34, "Ryczalt"},
    {"Zakończenie okresu", "ZakonczOkres():new()", 35, ""},
    {"Nowy rok księgowy", "NowyRok():new():Kreator()", 36, ""},
    {"Usunięcie roku księgowego", "UsunRok():new():kreator()", 37, ""},
    {"Skróty klawiszowe", "PlanSkrotow():new(GOkno)", 195, ""},
    {"Edycja paska narzędzi", "OknoEdycjiPaskaNarzedzi():new()", 38, ""},
    {"Indeksowanie bazy danych", "Indeksowanie():Indeksuj()", 153, ""},
    {"Naprawa bazy danych", "Naprawianie()", 39, ""},
    {"Przywracanie stanów magazynowych", "PrzywracanieStanowMagazynowych()", 40, ""},
    {"Kopia bezpieczeństwa", "BackUp():new()", 41, ""},
    {"Odtworzenie kopii bezpieczeństwa", "BackDown():new()", 42, ""},
    {"Historia zmian", "HistoriaZmian():new(.T.)", 43, ""},
    {"Nowości w programie", "Nowosci():new()", 44, ""},
};

TableDef funkcje()
{
    TableDef t;
    t.name = "FUNKCJE";
    t.about = "Function catalogue: the functions the toolbar and the keyboard shortcuts can run.";
    t.kind = TableKind::Single;
    t.content = ContentKind::BuiltIn;
    add(t.fields, {C("FUNKCJA", 100), C("MAKRO", 254), N("IMAGE", 4), C("WARUNEK", 254)});
    t.indexes = {{"FUNKCJA", "FUNKCJA"}};
    for (const FunctionRow &f : kFunctions)
        t.rows.push_back({{"FUNKCJA", f.name},
                          {"MAKRO", f.macro},
                          {"IMAGE", std::to_string(f.image)},
                          {"WARUNEK", f.condition}});
    return t;
}

TableDef klawisze()
{
    TableDef t;
    t.name = "KLAWISZE";
    t.about = "Key catalogue: the keys a shortcut can be bound to, with their key codes.";
    t.kind = TableKind::Single;
    t.content = ContentKind::BuiltIn;
    add(t.fields, {C("KLAWISZ", 20), N("KOD", 10)});
    t.indexes = {{"KOD", "STR(KOD,10)"}, {"KLAWISZ", "KLAWISZ"}};
    for (int n = 1; n <= 12; ++n)
        t.rows.push_back({{"KLAWISZ", "F" + std::to_string(n)}, {"KOD", std::to_string(functionKeyCode(n))}});
    return t;
}

TableDef skroty()
{
    TableDef t;
    t.name = "SKROTY";
    t.about =
        "The user's keyboard shortcuts: a key bound to a function of the catalogue, with its macro text.";
    t.kind = TableKind::Single;
    add(t.fields, {C("KLAWISZ", 20), N("KOD", 10), C("FUNKCJA", 100), C("MAKRO", 254)});
    t.indexes = {{"KOD", "STR(KOD,10)"}};
    return t;
}

} // namespace

void addShellTables(std::vector<TableDef> &tables)
{
    tables.push_back(funkcje());
    tables.push_back(klawisze());
    tables.push_back(skroty());
}

} // namespace zv::catalog_parts
