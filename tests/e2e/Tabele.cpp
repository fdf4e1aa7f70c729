#include "Tabele.h"

#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Catalog.h"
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

} // namespace zv::e2e
