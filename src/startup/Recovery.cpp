#include "startup/Recovery.h"

#include "platform/libs/appframe/AppBackFile.h"
#include "platform/libs/appframe/BackupInProgress.h"
#include "platform/libs/appframe/RestoreJournal.h"
#include "platform/libs/basics/DaneRoczne.h"
#include "platform/libs/basics/YearInCreation.h"
#include "platform/libs/core/KatalogiProgramu.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/Session.h"
#include "platform/services/Archive.h"
#include "platform/services/Files.h"
#include "platform/ui/Messages.h"

#include <algorithm>

namespace zv {

namespace {

void trace(const std::string &line)
{
    if (Diagnostyka::instance()->wlaczona)
        Diagnostyka::instance()->trace(line);
}

void finishRestore(const std::string &dataRoot)
{
    RestoreJournal journal(dataRoot);
    Result<RestoreJournal::Outcome> outcome = journal.finishOrUndo();
    if (!outcome) {
        BLADKRYTYCZNY("Nie można dokończyć przerwanego przywracania kopii bezpieczeństwa: " +
                      outcome.status().message() + ". Pliki kopii są w katalogu " + journal.staging() +
                      ", poprzednie dane w katalogu " + journal.previous() + ".");
    }
    switch (*outcome) {
    case RestoreJournal::Outcome::Undone:
        POWIADOMIENIE("Przywracanie kopii bezpieczeństwa zostało przerwane. Dane sprzed przywracania "
                      "zostały zachowane.");
        break;
    case RestoreJournal::Outcome::Finished:
        POWIADOMIENIE("Przywracanie kopii bezpieczeństwa zostało przerwane po odczytaniu całej kopii. "
                      "Zostało dokończone teraz.");
        break;
    case RestoreJournal::Outcome::Nothing: break;
    }
}

// A year folder is made a moment before its mark is in place: a folder that
// holds nothing but an unfinished write of the mark was cut short just as
// much as a marked one. (An empty year folder is a year: the database run
// makes its tables.)
bool cutBeforeItsMark(const std::string &yearFolder)
{
    const std::string unfinishedMark = std::string(".") + kYearInCreationMark + ".tmp-";
    const std::vector<std::string> files = GETFILESRECURSIVE(yearFolder);
    return !files.empty() && std::all_of(files.begin(), files.end(), [&](const std::string &path) {
        const std::string name = FILENAME(path);
        return name.starts_with(unfinishedMark) && os::isTemporaryNameBeside(name);
    });
}

void removeHalfMadeYearsOf(const std::string &dataRoot)
{
    std::vector<int> failed;
    std::vector<int> removed = removeHalfMadeYears(dataRoot, failed);
    for (int year : DaneRoczne(dataRoot).dostepneLata()) {
        const std::string folder = os::joinPath(NORMALIZEDIR(dataRoot), std::to_string(year));
        if (cutBeforeItsMark(folder))
            (REMOVEDIR(folder, {}) ? removed : failed).push_back(year);
    }
    std::sort(removed.begin(), removed.end());
    for (int year : removed) {
        POWIADOMIENIE("Tworzenie roku " + std::to_string(year) +
                      " zostało przerwane. Niepełne dane tego roku zostały usunięte; rok można utworzyć "
                      "ponownie.");
    }
    for (int year : failed) {
        NIEPOWODZENIE("Tworzenie roku " + std::to_string(year) +
                      " zostało przerwane, a jego niepełnych danych nie można usunąć z katalogu " +
                      os::joinPath(NORMALIZEDIR(dataRoot), std::to_string(year)) + ".");
    }
}

// Files whose writer died before it put them in place.
void removeLeftovers(const std::string &dataRoot)
{
    for (const std::string &path : GETFILESRECURSIVE(dataRoot)) {
        const std::string name = FILENAME(path);
        if (!os::isTemporaryNameBeside(name) && !isUnfinishedArchiveName(name))
            continue;
        trace("Usuwanie pozostałości przerwanego zapisu " + path);
        (void)os::removeFile(path);
    }
    // Packed into every archive of the data root and deleted right after.
    const std::string descriptor = os::joinPath(NORMALIZEDIR(dataRoot), AppBackFile::kFileName);
    if (os::fileExists(descriptor)) {
        trace("Usuwanie pozostałości przerwanego archiwum " + descriptor);
        (void)os::removeFile(descriptor);
    }
}

// Temporary files and unfinished archives of dead processes in the
// program's own folders (other instances may be writing there: only dead
// processes' files go).
void removeLeftoversOfTheProgram()
{
    const Globals &g = globals();
    const std::string program = g.text("KatalogProgramu");
    if (program.empty())
        return;
    std::vector<std::string> folders = {program + "/Core/ZV/Ustawienia",
                                        program + "/Core/Biuro/Ustawienia",
                                        program + "/BiuroLokalne",
                                        program + "/Kopie",
                                        KatalogiProgramu::archiwum("Dzienne"),
                                        KatalogiProgramu::archiwum("Miesięczne")};
    // A remote office folder is shared with other computers, whose writers
    // this computer cannot see: only the local one is swept.
    if (g.exists("KatalogBiura") && g.text("KatalogBiura") == program + "/Biuro")
        folders.push_back(g.text("KatalogBiura"));
    for (const std::string &folder : folders) {
        os::removeStaleTemporaryFiles(folder);
        removeUnfinishedArchives(folder);
    }
    removeLeftoversOfBackupInProgress();
}

} // namespace

void finishInterruptedWork(const std::string &dataRoot)
{
    if (dataRoot.empty() || !os::folderExists(dataRoot))
        return;
    finishRestore(dataRoot);
    removeHalfMadeYearsOf(dataRoot);
    removeLeftovers(dataRoot);
    removeLeftoversOfTheProgram();
}

} // namespace zv
