#include "platform/libs/appframe/AppFrame.h"

#include "platform/db/Xbase.h"
#include "platform/db/catalog/Dictionary.h"
#include "platform/db/catalog/LazyTables.h"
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
    DictionaryContext context;
    context.dataRoot = [] {
        const Value *root = globals().find("KatalogKorzenia");
        return root && root->isText() ? root->asText() : std::string();
    };
    context.currentYear = [] {
        const Value *year = globals().find("RokKsiegowy");
        return year && year->isNumber() ? static_cast<int>(year->asNumber().toInteger()) : today().year();
    };
    context.lazy = &session().component<LazyTables>();
    context.keptOnServer = [](std::string_view name) {
        const TableServer *server = tablePool().server();
        return server && server->keeps(name);
    };
    tablePool().setResolver(makeTableResolver(std::move(context)));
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
