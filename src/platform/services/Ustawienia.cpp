#include "platform/services/Ustawienia.h"

#include "platform/os/FileSystem.h"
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

std::vector<std::string> unreadableSettingsStores()
{
    const Value *core = globals().find("KatalogCore");
    if (!core || !core->isText() || core->asText().empty())
        return {};
    std::vector<std::string> lines;
    std::vector<std::string> paths = {USTAWIENIA::plik("Ustawienia")};
    const std::string folder = os::parentPath(paths.front());
    Result<std::vector<os::DirEntry>> listed = os::listFolder(folder, "*.ini");
    if (!listed && listed.status().kind() != Status::Kind::NotFound)
        lines.push_back(listed.status().message());
    for (const os::DirEntry &entry : listed ? *listed : std::vector<os::DirEntry>{}) {
        const std::string path = os::joinPath(folder, entry.name);
        if (entry.kind == os::EntryKind::File && !os::sameNameIgnoringCase(path, paths.front()))
            paths.push_back(path);
    }
    for (const std::string &path : paths) {
        const SettingsStore store = SettingsStore::open(path);
        if (!store.loadStatus())
            lines.push_back(store.loadStatus().message());
        else if (Result<uint64_t> size = os::fileSize(path); size && *size == 0)
            lines.push_back(path + ": plik jest pusty, zapisane w nim ustawienia przepadły");
    }
    return lines;
}

} // namespace zv
