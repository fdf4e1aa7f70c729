// Tables of the business modules that the program itself reads or repairs:
// the books, contractors, goods, warehouse documents and fixed assets. Each
// holds the fields the program touches; the modules own the rest.
#include "platform/db/catalog/CatalogBuild.h"
#include "platform/db/catalog/CatalogParts.h"

namespace zv::catalog_parts {

using namespace catalog_build;

namespace {

// Entries of the book and posted documents share one layout.
TableDef bookTable(const char *name, std::string_view about)
{
    TableDef t;
    t.name = name;
    t.about = about;
    t.kind = TableKind::PerYear;
    t.sql = true;
    add(t.fields, {C("NUMER_DOK", 30), D("DATA"), N("MIES_KS", 2), N("MIES_VAT", 2), N("REJESTR", 2),
                   C("UID", 36), N("KSIEGA", 3)});
    t.indexes = {{"MIESIAC", "STR(MIES_KS,2)+DTOS(DATA)"}, {"UID", "UID"}};
    return t;
}

TableDef klient()
{
    TableDef t;
    t.name = "KLIENT";
    t.about = "Contractors, one record per short name.";
    t.kind = TableKind::Single;
    t.sql = true;
    add(t.fields, {C("NAZWA_SKR", 40), C("NAZWA_PEL", 200), C("ADRES", 100), C("KOD", 10), C("NIP", 20),
                   C("NIP_KOD", 2), C("KRAJ", 30), C("MIASTO", 30)});
    t.indexes = {{"NAZWA_SKR", "UPPER(NAZWA_SKR)"}, {"NIP", "NIP"}};
    return t;
}

TableDef towar()
{
    TableDef t;
    t.name = "TOWAR";
    t.about = "Goods and services of every warehouse, with the stock quantity and weighted price.";
    t.kind = TableKind::Single;
    t.sql = true;
    add(t.fields, {C("MAGAZYN", 10), C("INDEX", 20), L("TOWAR"), N("STAN", 14, 4), N("CENA_WAZ", 14, 4)});
    t.indexes = {{"TOWAR", "MAGAZYN+INDEX"}};
    return t;
}

// Document key of the warehouse tables: year, kind, month, number.
void addDocumentKey(FieldList &f)
{
    add(f, {N("ROK", 4), C("SYMBOL", 3), N("MIESIAC", 2), N("NUMER", 6)});
}
constexpr const char *kDocumentKey = "STR(ROK,4)+SYMBOL+STR(MIESIAC,2)+STR(NUMER,6)";

TableDef obrotyd()
{
    TableDef t;
    t.name = "OBROTYD";
    t.about = "Warehouse document headers of all years.";
    t.kind = TableKind::Single;
    t.sql = true;
    addDocumentKey(t.fields);
    add(t.fields, {N("STAN", 1), C("FAKTURA", 30), L("CENA_BRT"), amount("WARTOSC_D"), amount("WARTOSC_F"),
                   D("DATA_DOK"), C("KSYMBOL", 3), N("KNUMER", 6), N("KROK", 4), N("KMIESIAC", 2),
                   N("LPARA", 1), N("LFAKT", 1), N("LFISK", 1)});
    t.indexes = {{"DOKUMENT", kDocumentKey}};
    return t;
}

TableDef obrotyt()
{
    TableDef t;
    t.name = "OBROTYT";
    t.about = "Warehouse document positions of all years.";
    t.kind = TableKind::Single;
    t.sql = true;
    addDocumentKey(t.fields);
    add(t.fields, {C("MAGAZYN", 10), C("INDEX", 20), D("DATA_DOK"), N("ILOSC", 14, 4), N("CENA", 14, 4),
                   percent("RABAT"), N("ILOSC_RZ", 14, 4), N("CENA_RZ", 14, 4), percent("RABAT_RZ"),
                   N("CENA_WAZ", 14, 4)});
    // Order 2 gives one item's positions in document-date order; its seek key is MAGAZYN+INDEX.
    t.indexes = {{"DOKUMENT", kDocumentKey}, {"TOWAR", "MAGAZYN+INDEX+DTOS(DATA_DOK)"}};
    return t;
}

// The fixed-asset tables live in the year folder and in its month folders.
TableDef fixedAssetTable(const char *name, std::string_view about, FieldList fields)
{
    TableDef t;
    t.name = name;
    t.about = about;
    t.kind = TableKind::PerYear;
    t.monthFolders = true;
    t.sql = true;
    t.fields = std::move(fields);
    t.indexes = {{"NR_INW", "NR_INW"}};
    return t;
}

TableDef perYear(const char *name, std::string_view about, FieldList fields, std::vector<IndexDef> indexes)
{
    TableDef t;
    t.name = name;
    t.about = about;
    t.kind = TableKind::PerYear;
    t.sql = true;
    t.fields = std::move(fields);
    t.indexes = std::move(indexes);
    return t;
}

} // namespace

void addModuleTables(std::vector<TableDef> &tables)
{
    // The book's amount columns: revenue (sales, other revenue) and costs
    // (goods and materials, incidental costs of purchase, wages, other
    // expenses); the flat-rate register's revenue at the rate of column k
    // of the year's layout (ROK: STAWKARk).
    TableDef book = bookTable("WPISY", "Entries of the revenue-and-expense book of one year.");
    add(book.fields, {amount("SPRZEDAZ"), amount("POZ_PRZYCH"), amount("ZAKUP_TOW"), amount("KOSZTY_UB"),
                      amount("WYNAGRODZ"), amount("POZ_WYDATK")});
    addNumbered(book.fields, "RYCZALT", 1, 9, amount(""));
    tables.push_back(std::move(book));
    TableDef journal = bookTable("DZIENNIK", "Posted accounting documents of one year.");
    // Portal synchronisation state (0 or 1: to send, 2: sent) and the record's own bookkeeping.
    add(journal.fields, {N("UID_SYNC", 1), N("ID", 10), C("WST_UZYTK", 30), D("WST_DATA"), C("ZMI_UZYTK", 30),
                         D("ZMI_DATA")});
    tables.push_back(std::move(journal));
    // Ledger accounts: KONTO the account's number (the key by which the client
    // portal matches accounts), KSIEGA the book or register column it posts to.
    tables.push_back(perYear("KONTA", "Ledger accounts of one year.",
                             {C("KONTO", 20), C("NAZWA", 100), N("KSIEGA", 3)}, {{"KONTO", "KONTO"}}));
    tables.push_back(perYear("KONTAK2", "Ledger accounts of the second chart of one year.",
                             {C("NUMER", 20), C("NAZWA", 100), N("KSIEGA", 3)}, {{"NUMER", "NUMER"}}));
    tables.push_back(perYear("EWID", "Register of equipment of one year.",
                             {C("NUMER", 20), C("NAZWA", 100), D("DATA"), amount("WARTOSC")},
                             {{"NUMER", "NUMER"}}));
    // Stock-taking: record 1 the opening value, record 13 the year-end value.
    tables.push_back(perYear("INWENT", "Stock-taking values of one year.",
                             {N("MIESIAC", 2), amount("WARTOSC"), L("PODLEGA"), L("PIERWSZA")}, {}));
    tables.push_back(
        perYear("PRZEJAZEW", "Vehicles whose trips are recorded in one year.",
                {C("NR_EW", 10), N("RODZAJ", 1), C("NR_REJ", 15), D("ZAKONCZ"), N("LICZNIK_S", 10)},
                {{"NR_EW", "NR_EW"}}));
    tables.push_back(
        perYear("PRZEJAZ", "Trips of one year's vehicles.",
                {C("NR_EW", 10), D("DATA"), C("CEL", 60), N("LICZNIK_P", 10), N("LICZNIK_K", 10)},
                {{"DATA", "NR_EW+DTOS(DATA)"}}));
    tables.push_back(klient());
    tables.push_back(towar());
    tables.push_back(obrotyd());
    tables.push_back(obrotyt());
    tables.push_back(fixedAssetTable(
        "SRODKI", "Fixed assets of one year.",
        // UMORZENIE: the depreciation written off before the year began.
        {C("NR_INW", 20), C("NAZWA", 100), D("DATA_PRZ"), amount("WARTOSC"), amount("UMORZENIE")}));
    tables.push_back(fixedAssetTable("AMORTYZ", "Monthly depreciation of the fixed assets of one year.",
                                     {C("NR_INW", 20), N("MIESIAC", 2), amount("KWOTA")}));
    tables.push_back(fixedAssetTable("DOKUMENT", "Documents of the fixed assets of one year.",
                                     {C("NR_INW", 20), D("DATA"), C("RODZAJ", 10), C("OPIS", 100)}));
}

} // namespace zv::catalog_parts
