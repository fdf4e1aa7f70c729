#include "platform/libs/registers/EdycjaKlienta.h"

#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/runtime/Text.h"

namespace zv {
namespace {

constexpr const char *kField = "KONTRAHENT";

bool namesContractors(const TableDef &def)
{
    if (def.name == "KLIENT")
        return false;
    for (const FieldDef &field : def.fields)
        if (field.name == kField)
            return true;
    return false;
}

int renameIn(const std::string &table, const std::string &nowa, const std::string &stara)
{
    int changed = 0;
    if (!XQL(std::string("FROM ") + table + " WHERE " + kField + "={1}", {Value(stara)})) {
        XQLCLOSE();
        return 0;
    }
    do {
        FORCERECLOCK();
        if (tablePool().table()->set(kField, Value(nowa)).isOk())
            ++changed;
        RECUNLOCK();
    } while (XQLNEXT());
    XQLCLOSE();
    return changed;
}

} // namespace

int EdycjaKlienta::zmianaNazwySkroconejWZaleznychTabelach(const std::string &nowa, const std::string &stara)
{
    if (text::trim(nowa) == text::trim(stara))
        return 0;
    int changed = 0;
    for (const TableDef &def : catalogTables())
        if (namesContractors(def))
            changed += renameIn(def.name, nowa, stara);
    return changed;
}

void EdycjaKlienta::zmianaDanychAdresowych(const std::string &, const Date &) {}

} // namespace zv
