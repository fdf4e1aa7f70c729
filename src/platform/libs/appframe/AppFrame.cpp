#include "platform/libs/appframe/AppFrame.h"

#include "platform/db/Xbase.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Messages.h"

namespace zv {
namespace {

// The two engines of the table layer: dBASE tables with NTX indexes and FOX
// tables with CDX indexes. Both read and write the same table files here.
constexpr const char *kEngines[] = {"DBFNTX", "FOXCDX"};

std::string &currentEngine()
{
    static std::string engine = kEngines[0];
    return engine;
}

} // namespace

void APPERRORSYS()
{
    session().setErrorHandler([](const RuntimeError &error) {
        Diagnostyka::instance()->raportujBlad(error);
        NIEPOWODZENIE(error.describe());
    });
}

void APPDBESYS(bool)
{
    tablePool().setResolver([](std::string_view name, int year) -> Result<TableLocation> {
        Globals &g = globals();
        const std::string root = g.exists("KatalogKorzenia") ? g.text("KatalogKorzenia") : std::string();
        const int working = g.exists("RokKsiegowy") ? static_cast<int>(g.integer("RokKsiegowy")) : today().year();
        auto resolved = resolveTable(name, root, year ? year : working);
        if (!resolved)
            return resolved.status();
        TableLocation location;
        location.path = resolved->basePath.string();
        if (resolved->table) {
            location.perYear = !resolved->table->isSingleTable();
            for (const IndexDef &index : resolved->table->indexes)
                location.indexKeys.push_back(index.key);
        }
        return location;
    });
}

void APPAPPSYS() {}

void APPAPPEXIT() {}

const char *defaultTableEngine()
{
    return currentEngine().c_str();
}

void applyPreferredTableEngine(const std::string &engine)
{
    if (engine == currentEngine())
        return;
    for (const char *loaded : kEngines) {
        if (engine == loaded)
            currentEngine() = loaded;
    }
}

} // namespace zv
