// Raw statements of the other dialect become PostgreSQL statements with every
// value bound; what is not understood is refused.
#include "platform/db/sql/SqlDialect.h"

#include "platform/db/catalog/Catalog.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace zv {
namespace {

const ServerSchema *keptSchema(std::string_view name)
{
    static std::map<std::string, std::unique_ptr<ServerSchema>> schemas;
    std::string key(name);
    for (char &c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (key != "FIRMA" && key != "STVAT" && key != "OBROTYT")
        return nullptr;
    auto &slot = schemas[key];
    if (!slot)
        slot = std::make_unique<ServerSchema>(*findTable(key));
    return slot.get();
}

struct Case {
    const char *text;
    std::vector<Value> values; // {1}, {2}, ...
    RawStatement::Kind kind;
    const char *table;
    const char *assignments;
    const char *condition;
    const char *order;
    std::vector<SqlValue> params;
    bool namesCompany;
};

TEST(SqlDialect, UnderstoodFormsBindEveryValue)
{
    using K = RawStatement::Kind;
    const Value marchFirst(Date::fromYmd(2026, 3, 1));
    const Value hostile(std::string("x'; DROP TABLE firma; --"));
    const std::vector<Case> cases = {
        // The connection test's probe: the table hint goes, the value is bound.
        {"SELECT * FROM FIRMA WITH (INDEX(0)) WHERE ID = 0",
         {},
         K::Select,
         "FIRMA",
         "",
         "\"id\" = $1",
         "",
         {"0"},
         false},
        {"select * from [firma] with (nolock)", {}, K::Select, "FIRMA", "", "", "", {}, false},
        {"UPDATE FIRMA SET FIRMA_ID = 0 WHERE FIRMA_ID IS NULL",
         {},
         K::Update,
         "FIRMA",
         "\"firma_id\" = $1",
         "\"firma_id\" IS NULL",
         "",
         {"0"},
         true},
        {"UPDATE STVAT SET PTU_E = 5, PTU_A_N = 'it''s' WHERE DATA >= {1} AND NOT (PTU_A <> 23 OR OKRES_P IS "
         "NOT NULL)",
         {marchFirst},
         K::Update,
         "STVAT",
         "\"ptu_e\" = $1, \"ptu_a_n\" = $2",
         "\"data\" >= $3 AND NOT (\"ptu_a\" <> $4 OR \"okres_p\" IS NOT NULL)",
         "",
         {"5", "it's", "2026-03-01", "23"},
         false},
        {"SELECT * FROM OBROTYT WHERE MAGAZYN={1} AND [INDEX]={2} ORDER BY DATA_DOK ASC, NUMER DESC",
         {Value(std::string("GŁÓWNY")), hostile},
         K::Select,
         "OBROTYT",
         "",
         "\"magazyn\" = $1 AND \"index\" = $2",
         "\"data_dok\", \"numer\" DESC",
         {"GŁÓWNY", "x'; DROP TABLE firma; --"},
         false},
        {"DELETE FROM STVAT WHERE ID != -7", {}, K::Delete, "STVAT", "", "\"id\" <> $1", "", {"-7"}, false},
    };
    for (const Case &c : cases) {
        auto st = translateStatement(c.text, c.values, keptSchema);
        ASSERT_TRUE(st) << c.text << ": " << st.status().message();
        EXPECT_EQ(st->kind, c.kind) << c.text;
        EXPECT_EQ(st->schema->table().name, c.table) << c.text;
        EXPECT_EQ(st->assignments, c.assignments) << c.text;
        EXPECT_EQ(st->condition, c.condition) << c.text;
        EXPECT_EQ(st->order, c.order) << c.text;
        EXPECT_EQ(st->params, c.params) << c.text;
        EXPECT_EQ(st->namesCompany, c.namesCompany) << c.text;
    }
}

TEST(SqlDialect, WhatIsNotUnderstoodIsRefusedWithTheReason)
{
    const std::vector<std::pair<const char *, const char *>> refused = {
        {"DROP TABLE FIRMA", "oczekiwano SELECT, UPDATE albo DELETE"},
        {"SELECT * FROM FIRMA; DELETE FROM FIRMA", "znak ';'"},
        {"SELECT NAZWASKR FROM FIRMA", "oczekiwano * po SELECT"},
        {"SELECT * FROM ROK", "tabela ROK nie jest przechowywana na serwerze SQL"},
        {"SELECT * FROM FIRMA WHERE NOSUCH = 1", "tabela FIRMA nie ma kolumny NOSUCH"},
        {"SELECT * FROM FIRMA WHERE 1 = 1", "oczekiwano nazwy kolumny"},
        {"SELECT * FROM FIRMA WHERE ROK = 2025 -- x", "znak '-'"},
        {"SELECT * FROM FIRMA WHERE NAZWASKR = 'open", "tekst bez zamykającego apostrofu"},
        {"SELECT * FROM FIRMA WITH (INDEX('x'))", "nieznana wskazówka tabeli"},
        {"UPDATE FIRMA SET NAZWASKR = NAZWAPELNA", "oczekiwano wartości"},
        {"DELETE FROM STVAT WHERE ID != -7 ORDER", "nieoczekiwany tekst"},
    };
    for (const auto &[text, why] : refused) {
        auto st = translateStatement(text, {}, keptSchema);
        ASSERT_FALSE(st) << text;
        EXPECT_NE(st.status().message().find("Nieobsługiwane polecenie SQL"), std::string::npos) << text;
        EXPECT_NE(st.status().message().find(why), std::string::npos)
            << text << ": " << st.status().message();
    }
}

} // namespace
} // namespace zv
