#include "platform/libs/registers/EdycjaKlienta.h"

#include "platform/db/QueryWalk.h"
#include "platform/db/Table.h"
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

// Each record under its own lock, written before the next one is read.
Status renameIn(const std::string &table, const std::string &nowa, const std::string &stara, int &changed)
{
    return walkQuery(std::string("FROM ") + table + " WHERE " + kField + "={1}", {Value(stara)},
                     [&]() -> Status {
                         Table &t = *tablePool().table();
                         if (Status locked = t.lockRecord(0, Table::forceWait()); !locked)
                             return locked;
                         Status written = t.set(kField, Value(nowa));
                         written = keepFirst(std::move(written), t.unlockRecord());
                         if (written)
                             written = tablePool().save();
                         if (written)
                             ++changed;
                         return written;
                     });
}

} // namespace

Result<int> EdycjaKlienta::zmianaNazwySkroconejWZaleznychTabelach(const std::string &nowa,
                                                                  const std::string &stara)
{
    std::vector<std::string> tables;
    for (const TableDef &def : catalogTables())
        if (namesContractors(def))
            tables.push_back(def.name);
    return renameContractorIn(tables, nowa, stara);
}

Result<int> EdycjaKlienta::renameContractorIn(const std::vector<std::string> &tables, const std::string &nowa,
                                              const std::string &stara)
{
    // Only the padding of the fields goes unseen: a name that differs from
    // the old one by a leading blank (what the repair mends) is a new name.
    if (text::trimRight(nowa) == text::trimRight(stara))
        return 0;
    int changed = 0;
    for (const std::string &table : tables)
        if (Status renamed = renameIn(table, nowa, stara, changed); !renamed)
            return renamed;
    return changed;
}

void EdycjaKlienta::zmianaDanychAdresowych(const std::string &, const Date &) {}

} // namespace zv
