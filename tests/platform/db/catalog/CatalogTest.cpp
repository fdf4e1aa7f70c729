// The catalogue's tables are well formed, hold the fields the program relies
// on, and resolve to the right files.
#include "platform/db/catalog/Catalog.h"
#include "platform/db/catalog/FieldValue.h"
#include "platform/db/catalog/IndexKey.h"
#include "platform/db/catalog/KeyCodes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace zv {
namespace {

bool isUpperName(const std::string &name)
{
    if (name.empty() || name.size() > 10 || !std::isupper(static_cast<unsigned char>(name[0])))
        return false;
    for (char c : name)
        if (!(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
              c == '_'))
            return false;
    return true;
}

TEST(Catalog, EveryTableIsWellFormed)
{
    std::set<std::string> tableNames;
    for (const TableDef &t : catalogTables()) {
        SCOPED_TRACE(t.name);
        EXPECT_TRUE(isUpperName(t.name));
        EXPECT_TRUE(tableNames.insert(t.name).second) << "table listed twice";
        EXPECT_FALSE(t.about.empty());
        ASSERT_FALSE(t.fields.empty());
        std::set<std::string> fieldNames;
        int recordLength = 1; // deleted flag
        for (const FieldDef &f : t.fields) {
            SCOPED_TRACE(f.name);
            EXPECT_TRUE(isUpperName(f.name));
            EXPECT_TRUE(fieldNames.insert(f.name).second) << "field listed twice";
            switch (f.type) {
            case FieldType::Character:
                EXPECT_GE(f.length, 1);
                EXPECT_LE(f.length, 254);
                break;
            case FieldType::Numeric:
                EXPECT_GE(f.length, 1);
                EXPECT_LE(f.length, 20);
                EXPECT_TRUE(f.decimals == 0 || f.decimals <= f.length - 2);
                break;
            case FieldType::Date: EXPECT_EQ(f.length, 8); break;
            case FieldType::Logical: EXPECT_EQ(f.length, 1); break;
            case FieldType::Memo: EXPECT_EQ(f.length, 10); break;
            default: ADD_FAILURE() << "type the catalogue does not use";
            }
            recordLength += f.length;
        }
        EXPECT_LT(recordLength, 65535);
        std::set<std::string> tags;
        for (const IndexDef &index : t.indexes) {
            SCOPED_TRACE(index.key);
            EXPECT_TRUE(isUpperName(index.tag));
            EXPECT_TRUE(tags.insert(index.tag).second);
            auto parts = parseIndexKey(index.key);
            ASSERT_TRUE(parts) << parts.status().message();
            for (const KeyPart &p : *parts) {
                const FieldDef *f = t.field(p.field);
                ASSERT_NE(f, nullptr) << p.field;
                const FieldType wanted = p.kind == KeyPart::Kind::Str    ? FieldType::Numeric
                                         : p.kind == KeyPart::Kind::Dtos ? FieldType::Date
                                                                         : FieldType::Character;
                EXPECT_EQ(f->type, wanted);
            }
        }
        EXPECT_TRUE(!t.monthFolders || t.kind == TableKind::PerYear);
        EXPECT_TRUE(t.content == ContentKind::Company || !t.rows.empty());
    }
}

TEST(Catalog, BuiltInRowsNameFieldsAndFitThem)
{
    for (const TableDef &t : catalogTables()) {
        for (const DataRow &row : t.rows) {
            std::set<std::string> seen;
            for (const DataPair &pair : row) {
                SCOPED_TRACE(t.name + "." + pair.field + " = " + pair.value);
                const FieldDef *f = t.field(pair.field);
                ASSERT_NE(f, nullptr) << "built-in pair names no field";
                EXPECT_TRUE(seen.insert(pair.field).second);
                Status s = checkFieldValue(*f, pair.value);
                EXPECT_TRUE(s) << s.message();
            }
        }
    }
}

TEST(Catalog, TablesTheProgramOpensHaveTheirKindAndFields)
{
    struct Expect {
        const char *table;
        TableKind kind;
        const char *field;
        FieldType type;
        int minLength;
    };
    const Expect cases[] = {
        {"FIRMA", TableKind::PerYear, "ZAWIESZONA", FieldType::Character, 12},
        {"FIRMA", TableKind::PerYear, "FORMAT_FA", FieldType::Character, 24},
        {"FIRMA", TableKind::PerYear, "CENA_IMPP", FieldType::Numeric, 1},
        {"FIRMA", TableKind::PerYear, "DATA_R_DZ", FieldType::Date, 8},
        {"WSPOLNIK", TableKind::PerYear, "ZUS_WSP", FieldType::Memo, 10},
        {"WSPOLNIK", TableKind::PerYear, "OKR_ZWOL", FieldType::Memo, 10},
        {"WSPOLNIK", TableKind::PerYear, "UDZIAL12", FieldType::Numeric, 10},
        {"WSPOLNIK", TableKind::PerYear, "NAUDZ07E", FieldType::Numeric, 10},
        {"WSPOLNIK", TableKind::PerYear, "D2ZD12", FieldType::Numeric, 14},
        {"WSPOLNIK", TableKind::PerYear, "D1NAZWA", FieldType::Character, 200},
        {"WSPOLNIK", TableKind::PerYear, "Z_IMIE", FieldType::Character, 22},
        {"WSPOLNIK", TableKind::PerYear, "KONTO", FieldType::Character, 52},
        {"OSOBYF", TableKind::Single, "NAZWISKO", FieldType::Character, 50},
        {"ROK", TableKind::Single, "ILOSC_PR", FieldType::Numeric, 1},
        {"ROK", TableKind::Single, "STAWKAR9", FieldType::Numeric, 4},
        {"ROK", TableKind::Single, "SUMAR1", FieldType::Numeric, 1},
        {"STVAT", TableKind::Single, "PTU_D_N", FieldType::Character, 10},
        {"WSPLAC", TableKind::Single, "WYPADKOWEW", FieldType::Numeric, 6},
        {"WSST", TableKind::Single, "ROK", FieldType::Numeric, 4},
        {"STAWKI", TableKind::Single, "DATA", FieldType::Date, 8},
        {"WPISY", TableKind::PerYear, "UID", FieldType::Character, 1},
        {"DZIENNIK", TableKind::PerYear, "MIES_VAT", FieldType::Numeric, 2},
        {"DZIENNIK", TableKind::PerYear, "UID_SYNC", FieldType::Numeric, 1},
        {"KLIENT", TableKind::Single, "NAZWA_SKR", FieldType::Character, 1},
        {"TOWAR", TableKind::Single, "CENA_WAZ", FieldType::Numeric, 14},
        {"OBROTYD", TableKind::Single, "LFISK", FieldType::Numeric, 1},
        {"OBROTYT", TableKind::Single, "RABAT_RZ", FieldType::Numeric, 6},
        {"SRODKI", TableKind::PerYear, "NR_INW", FieldType::Character, 1},
        {"FUNKCJE", TableKind::Single, "WARUNEK", FieldType::Character, 1},
        {"KLAWISZE", TableKind::Single, "KOD", FieldType::Numeric, 6},
        {"SKROTY", TableKind::Single, "KLAWISZ", FieldType::Character, 10},
        {"SKROTY", TableKind::Single, "FUNKCJA", FieldType::Character, 100},
    };
    for (const Expect &e : cases) {
        SCOPED_TRACE(std::string(e.table) + "." + e.field);
        const TableDef *t = findTable(e.table);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->kind, e.kind);
        const FieldDef *f = t->field(e.field);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->type, e.type);
        EXPECT_GE(f->length, e.minLength);
    }
    // The fixed-asset tables also live in the month folders.
    for (const char *name : {"SRODKI", "AMORTYZ", "DOKUMENT"})
        EXPECT_TRUE(findTable(name)->monthFolders) << name;
    // One item's positions come in date order through the second order, whose key starts with the item.
    const TableDef *positions = findTable("OBROTYT");
    ASSERT_EQ(positions->indexes.size(), 2u);
    EXPECT_EQ(positions->indexes[1].key.rfind("MAGAZYN+INDEX", 0), 0u);
}

TEST(Catalog, LookupsIgnoreLetterCase)
{
    EXPECT_EQ(findTable("firma"), findTable("FIRMA"));
    EXPECT_EQ(findTable("Skroty")->name, "SKROTY");
    EXPECT_EQ(findTable("NOSUCH"), nullptr);
    EXPECT_EQ(findTableForFile("/data/2024/firma.dbf")->name, "FIRMA");
    EXPECT_EQ(findTableForFile("Tabele/ROK.DBF")->name, "ROK");
    EXPECT_EQ(findTableForFile("x/KONTROLA.dbf"), nullptr);
    EXPECT_EQ(findTable("FIRMA")->field("nip_kod")->name, "NIP_KOD");
    EXPECT_TRUE(builtInRows("nosuch").empty());
    EXPECT_EQ(&builtInRows("wsplac"), &findTable("WSPLAC")->rows);
}

TEST(Catalog, ResolvesNamesAndPathsToFiles)
{
    const std::filesystem::path root = "/data/Firma1";
    struct Case {
        const char *input;
        const char *basePath; // empty: an error is expected
        const char *table;    // catalogue table found, or empty
    };
    const Case cases[] = {
        {"ROK", "/data/Firma1/Tabele/ROK", "ROK"},
        {"firma", "/data/Firma1/2025/FIRMA", "FIRMA"},
        {"WSPOLNIK", "/data/Firma1/2025/WSPOLNIK", "WSPOLNIK"},
        {"FUNKCJE", "/data/Firma1/Tabele/FUNKCJE", "FUNKCJE"},
        {"/data/Firma1/2023\\FIRMA", "/data/Firma1/2023/FIRMA", "FIRMA"},
        {"/data/Firma1/2023/ST-03/SRODKI", "/data/Firma1/2023/ST-03/SRODKI", "SRODKI"},
        {"/data/Firma1/Kontrola", "/data/Firma1/Kontrola", ""},
        {"NOSUCH", "", ""},
        {"", "", ""},
        {"/data/Firma1/2023/", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        auto r = resolveTable(c.input, root, 2025);
        if (std::string(c.basePath).empty()) {
            EXPECT_FALSE(r);
            continue;
        }
        ASSERT_TRUE(r) << r.status().message();
        EXPECT_EQ(r->basePath, std::filesystem::path(c.basePath));
        EXPECT_EQ(r->table ? r->table->name : std::string(), c.table);
    }
    const Status unknown = resolveTable("NOSUCH", root, 2025).status();
    EXPECT_EQ(unknown.kind(), Status::Kind::NotFound);
    EXPECT_EQ(unknown.message(), "NOSUCH: program nie zna takiej tabeli");
}

TEST(Catalog, KeyCatalogueUsesTheKeyCodeScheme)
{
    EXPECT_EQ(functionKeyCode(1), 65648);
    EXPECT_EQ(functionKeyCode(2), 65649);
    EXPECT_EQ(functionKeyCode(10), 65657);
    EXPECT_EQ(functionKeyCode(12), 65659);
    const auto &rows = builtInRows("KLAWISZE");
    ASSERT_EQ(rows.size(), 12u);
    std::set<std::string> codes;
    for (const DataRow &row : rows) {
        ASSERT_EQ(row.size(), 2u);
        EXPECT_TRUE(codes.insert(row[1].value).second);
    }
    EXPECT_EQ(rows[0][0].value, "F1");
    EXPECT_EQ(rows[0][1].value, "65648");
    EXPECT_EQ(rows[11][0].value, "F12");
    EXPECT_EQ(rows[11][1].value, "65659");
}

// The public names of the program that macro texts may reach.
const std::set<std::string> kPublicNames = {"ARCHIWUMWCHMURZE",
                                            "ARCHIWUMWCHMURZEPIERWSZYSTART",
                                            "ZAKONCZOKRES",
                                            "BACKDOWN",
                                            "BACKUP",
                                            "BIURO",
                                            "EDYCJAFIRMY",
                                            "EDYCJAROKU",
                                            "EDYCJASKROTU",
                                            "EDYCJASTAWEKVAT",
                                            "EDYCJASTAWEKRYCZALTU",
                                            "EDYCJAWSPOLNIKOW",
                                            "HISTORIAZMIAN",
                                            "NOWOSCI",
                                            "OKNO",
                                            "PIERWSZYSTART",
                                            "PLANOSOBUPRAWNIONYCHDOWYSTAWIANIAFAKTUR",
                                            "PLANSKROTOW",
                                            "PLANSTAWEKVAT",
                                            "PLANWLASCICIELA",
                                            "PLANWSPOLNIKOW",
                                            "SKALAPODATKOWA",
                                            "STAWKIRYCZALTU",
                                            "ZMIANAROKUKSIEGOWEGO",
                                            "INDEKSOWANIE",
                                            "NAPRAWIANIE",
                                            "NOWYROK",
                                            "USUNROK",
                                            "PRZYWRACANIESTANOWMAGAZYNOWYCH",
                                            "OKNOEDYCJIPASKANARZEDZI",
                                            "POWIADOMIENIEOAKTUALIZACJACH",
                                            "POWIADOMIENIEOARCHIWUM"};

TEST(Catalog, FunctionCatalogueOpensPublicNames)
{
    const auto &rows = builtInRows("FUNKCJE");
    ASSERT_FALSE(rows.empty());
    std::set<std::string> names;
    bool shortcuts = false;
    for (const DataRow &row : rows) {
        ASSERT_EQ(row.size(), 4u);
        const std::string &name = row[0].value;
        const std::string &macro = row[1].value;
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(name).second) << "function listed twice";
        std::string callee;
        for (char c : macro.substr(0, macro.find('(')))
            callee += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_TRUE(kPublicNames.count(callee)) << macro;
        const int image = std::stoi(row[2].value);
        EXPECT_GE(image, 1);
        EXPECT_LE(image, 323);
        shortcuts = shortcuts || macro == "PlanSkrotow():new(GOkno)";
    }
    EXPECT_TRUE(shortcuts);
}

TEST(Catalog, IndexKeysParse)
{
    struct Case {
        const char *key;
        int parts; // -1: refused
    };
    const Case cases[] = {
        {"NAZWA", 1},
        {"STR(ROK,4)+DTOS(DATA)", 2},
        {"upper( nazwisko ) + UPPER(IMIE)", 2},
        {"STR(ROK)", -1},
        {"STR(ROK,0)", -1},
        {"LEFT(NAZWA,3)", -1},
        {"NAZWA+", -1},
        {"", -1},
        {"DTOS(DATA", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        auto parsed = parseIndexKey(c.key);
        if (c.parts < 0) {
            EXPECT_FALSE(parsed);
            continue;
        }
        ASSERT_TRUE(parsed) << parsed.status().message();
        EXPECT_EQ(static_cast<int>(parsed->size()), c.parts);
    }
    auto parts = parseIndexKey("STR(ROK_KS,4)+upper(nazwa)");
    ASSERT_TRUE(parts);
    EXPECT_EQ((*parts)[0].kind, KeyPart::Kind::Str);
    EXPECT_EQ((*parts)[0].field, "ROK_KS");
    EXPECT_EQ((*parts)[0].width, 4);
    EXPECT_EQ((*parts)[1].kind, KeyPart::Kind::Upper);
    EXPECT_EQ((*parts)[1].field, "NAZWA");
}

} // namespace
} // namespace zv
