#include "platform/libs/appframe/BackupInProgress.h"

#include "platform/os/FileSystem.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/services/Archive.h"
#include "platform/services/Files.h"
#include "platform/services/Ustawienia.h"

namespace zv {

namespace {

constexpr const char *kSection = "Kopia";
constexpr const char *kKey = "KatalogZapisywanejKopii";

Status noteFolder(const std::string &folder)
{
    SettingsStore store = USTAWIENIA::ini("Ustawienia");
    store.update(kSection, kKey, folder);
    return store.save();
}

} // namespace

Status noteBackupInProgress(const std::string &archive)
{
    return noteFolder(PATH(archive));
}

Status forgetBackupInProgress()
{
    return noteFolder("");
}

std::string removeLeftoversOfBackupInProgress()
{
    const std::string folder = USTAWIENIA::ini("Ustawienia").get(kSection, kKey);
    if (folder.empty())
        return {};
    const int removed = removeUnfinishedArchives(folder);
    // A note that stays makes the next start look again: recorded.
    reportDroppedFailure(forgetBackupInProgress());
    return removed > 0 ? folder : std::string();
}

} // namespace zv
