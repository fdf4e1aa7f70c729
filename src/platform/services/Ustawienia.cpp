#include "platform/services/Ustawienia.h"

#include "platform/os/Path.h"
#include "platform/runtime/Session.h"

#include <algorithm>

namespace zv {

std::string USTAWIENIA::storePath(std::string_view coreFolder, std::string_view name)
{
    std::string folder(coreFolder);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    return os::resolvePath(os::joinPath(os::joinPath(folder, "Ustawienia"), std::string(name) + ".ini"));
}

std::string USTAWIENIA::plik(std::string_view cName, bool /*lFlag*/)
{
    const Value *core = globals().find("KatalogCore");
    const std::string folder = core && core->isText() ? core->asText() : std::string();
    return storePath(folder, cName);
}

SettingsStore USTAWIENIA::ini(std::string_view cName, bool lFlag)
{
    return SettingsStore::open(plik(cName, lFlag));
}

} // namespace zv
