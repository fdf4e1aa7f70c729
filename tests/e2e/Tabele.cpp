#include "Tabele.h"

#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/catalog/KeyCodes.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/runtime/Session.h"

namespace zv::e2e {

bool dopiszWiersze(const std::filesystem::path &dataRoot, const char *table, int year,
                   const std::vector<Wiersz> &rows, std::string &blad)
{
    resetSession();
    const TableDef *def = XDLTABLE(table);
    if (!def) {
        blad = std::string("no table ") + table;
        return false;
    }
    const std::string path = tableBasePath(dataRoot, *def, year).string();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (Status s = XDLCREATE(path, *def); !s) {
        blad = s.message();
        return false;
    }
    if (OTWORZZBIOR(path) < 0) {
        blad = tablePool().lastError().message();
        return false;
    }
    Table *t = tablePool().table();
    bool ok = true;
    for (const Wiersz &row : rows) {
        ok = ok && t->append().isOk();
        for (const auto &[field, value] : row) {
            if (ok && !t->set(field, value).isOk()) {
                blad = std::string(table) + "." + field + ": " + t->lastError().message();
                ok = false;
            }
        }
    }
    ok = ok && t->flush().isOk();
    (void)t->unlockAll();
    ZAMKNIJZBIOR();
    PULAZBIOROW::zamknijWszystkie();
    resetSession();
    return ok;
}

namespace {

// Opens the first row of the year's table and runs `krok` on it.
template <typename Krok>
bool wPierwszymWierszu(const std::filesystem::path &dataRoot, const char *table, int year, std::string &blad,
                       Krok krok)
{
    resetSession();
    const TableDef *def = XDLTABLE(table);
    if (!def) {
        blad = std::string("no table ") + table;
        return false;
    }
    if (OTWORZZBIOR(tableBasePath(dataRoot, *def, year).string()) < 0) {
        blad = tablePool().lastError().message();
        resetSession();
        return false;
    }
    Table *t = tablePool().table();
    bool ok = t->goTop().isOk() && !t->eof();
    if (!ok)
        blad = std::string(table) + ": no row";
    ok = ok && krok(*t);
    (void)t->unlockAll();
    ZAMKNIJZBIOR();
    PULAZBIOROW::zamknijWszystkie();
    resetSession();
    return ok;
}

} // namespace

bool czytajPole(const std::filesystem::path &dataRoot, const char *table, int year, const char *pole,
                Value &wartosc, std::string &blad)
{
    return wPierwszymWierszu(dataRoot, table, year, blad, [&](Table &t) {
        wartosc = t.get(pole);
        return true;
    });
}

bool zmienPole(const std::filesystem::path &dataRoot, const char *table, int year, const char *pole,
               const Value &wartosc, std::string &blad)
{
    return wPierwszymWierszu(dataRoot, table, year, blad, [&](Table &t) {
        Status s = t.lockRecord();
        if (s)
            s = t.set(pole, wartosc);
        if (s)
            s = t.flush();
        if (!s)
            blad = std::string(table) + "." + pole + ": " + s.message();
        return s.isOk();
    });
}

bool zapiszSkroty(const std::filesystem::path &table, const std::vector<Skrot> &rows, std::string &blad)
{
    std::filesystem::create_directories(table.parent_path());
    auto created = Table::create(table.string(),
                                 {{"KLAWISZ", FieldType::Character, 20, 0},
                                  {"KOD", FieldType::Numeric, 10, 0},
                                  {"FUNKCJA", FieldType::Character, 100, 0},
                                  {"MAKRO", FieldType::Character, 254, 0}},
                                 Flavor::DBase, OpenOptions{.exclusive = true});
    if (!created) {
        blad = created.status().message();
        return false;
    }
    Table &t = *created.value();
    Status s;
    const auto step = [&s](Status next) {
        if (s && !next)
            s = std::move(next);
    };
    for (const Skrot &row : rows) {
        step(t.append());
        step(t.set("KLAWISZ", Value("F" + std::to_string(row.klawisz))));
        step(t.set("KOD", Value(functionKeyCode(row.klawisz))));
        step(t.set("FUNKCJA", Value(row.funkcja)));
        step(t.set("MAKRO", Value(row.makro)));
    }
    if (Status closed = t.close(); s && !closed)
        s = closed;
    if (!s)
        blad = s.message();
    return s.isOk();
}

} // namespace zv::e2e
