#include "startup/Recovery.h"

#include "platform/db/SekcjaSieciowa.h"
#include "platform/db/Xbase.h"
#include "platform/db/sql/SqlManager.h"
#include "platform/libs/appframe/AppBackFile.h"
#include "platform/libs/appframe/AppQuit.h"
#include "platform/libs/appframe/BackupInProgress.h"
#include "platform/libs/appframe/RestoreJournal.h"
#include "platform/libs/basics/YearInCreation.h"
#include "platform/libs/company/PeriodCloseMark.h"
#include "platform/libs/core/KatalogiProgramu.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/services/Archive.h"
#include "platform/services/Files.h"
#include "platform/services/TempFiles.h"
#include "platform/ui/Messages.h"
#include "startup/StartupState.h"

#include <chrono>
#include <optional>

namespace zv {

namespace {

void finishRestore(const std::string &dataRoot)
{
    RestoreJournal journal(dataRoot);
    // Only the removal of what the restore left was still to do: the data
    // are whole, and the start goes on whatever stays beside them.
    const bool onlyClearing = journal.stage() == RestoreJournal::Stage::Clearing;
    // Without a journal only unpacked files are there: the data root was
    // never touched, whatever became of that restore.
    const bool onlyUnpacked = !journal.stage();
    Result<RestoreJournal::Outcome> outcome = journal.finishOrUndo();
    if (!outcome && onlyClearing) {
        NIEPOWODZENIE("Kopia bezpieczeństwa została przywrócona." + leftoversText(journal, outcome.status()));
        return;
    }
    if (!outcome && onlyUnpacked) {
        NIEPOWODZENIE("Kopia bezpieczeństwa nie została przywrócona; dane nie zostały zmienione." +
                      leftoversText(journal, outcome.status(), "po rozpakowaniu kopii"));
        return;
    }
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
    case RestoreJournal::Outcome::Discarded:
        POWIADOMIENIE("Usunięto pliki rozpakowanej kopii bezpieczeństwa pozostawione w katalogu " +
                      journal.staging() + ". Kopia nie została przywrócona; dane nie zostały zmienione.");
        break;
    // Said once the server has taken the restored tables (finishRestoreOnServer).
    case RestoreJournal::Outcome::AwaitingServer:
    case RestoreJournal::Outcome::Nothing: break;
    }
}

// The restore's section, held in `section` for the caller's scope; without
// it (another workstation's restore under way, or a sections file that
// cannot be used) the start stops, having said why.
void holdRestoreSection(std::optional<Sekcja> &section)
{
    section.emplace(RestoreJournal::kSection, std::chrono::milliseconds{0});
    if (section->held())
        return;
    NIEPOWODZENIE(section->status().kind() == Status::Kind::Busy
                      ? std::string(RestoreJournal::kElsewhere)
                      : "Nie można dokończyć przerwanego przywracania kopii bezpieczeństwa: " +
                            section->status().message());
    startupState().instanceLock.release();
    APPQUIT(1);
}

} // namespace

void finishRestoreOnShare(const std::string &dataRoot)
{
    if (dataRoot.empty() || !os::folderExists(dataRoot) || !RestoreJournal(dataRoot).underWay())
        return;
    std::optional<Sekcja> section;
    holdRestoreSection(section);
    finishRestore(dataRoot);
}

void finishRestoreOnServer(const std::string &dataRoot)
{
    if (dataRoot.empty() || !os::folderExists(dataRoot))
        return;
    RestoreJournal journal(dataRoot);
    if (!journal.stage())
        return;
    // Other workstations may start at the same time on a share.
    std::optional<Sekcja> section;
    if (!startupState().instanceLock.isHeld())
        holdRestoreSection(section);
    bool sent = false;
    Result<RestoreJournal::Outcome> outcome =
        journal.finishOnServer([&sent](const std::vector<std::string> &tables) {
            std::shared_ptr<SqlManager> sql = sqlManager();
            // A server switched off since: the files alone hold the data.
            if (!sql->isSqlConfigured())
                return Status::ok();
            PULAZBIOROW::zamknijWszystkie();
            Status s = sql->filesToServer(tables);
            sent = s.isOk();
            return s;
        });
    if (!outcome) {
        // The journal stays: the next start sends the tables again. The
        // program must not work on files the server does not hold.
        NIEPOWODZENIE("Nie można dokończyć przerwanego przywracania kopii bezpieczeństwa: " +
                      outcome.status().message() +
                      ". Przywracanie zostanie dokończone przy następnym uruchomieniu programu.");
        // No exit run on these data: its archive would first take the
        // server's old rows into the restored files.
        startupState().instanceLock.release();
        APPQUIT(1);
    }
    if (*outcome != RestoreJournal::Outcome::Finished)
        return;
    POWIADOMIENIE(
        sent ? "Przywracanie kopii bezpieczeństwa zostało przerwane przed przesłaniem danych kopii na "
               "serwer SQL. Zostało dokończone teraz: dane kopii zostały przesłane na serwer SQL."
             : "Przywracanie kopii bezpieczeństwa zostało przerwane po odczytaniu całej kopii. "
               "Zostało dokończone teraz.");
}

void finishInterruptedYearCreations(const std::string &dataRoot)
{
    if (dataRoot.empty() || !os::folderExists(dataRoot))
        return;
    std::vector<int> failed;
    std::vector<int> removed = removeHalfMadeYears(dataRoot, failed);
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

void finishInterruptedYearRemovals(const std::string &dataRoot, bool othersMayWork)
{
    if (dataRoot.empty() || !os::folderExists(dataRoot))
        return;
    // Another workstation's removal going on right now holds the section of
    // year changes: its folder is its own to remove.
    std::optional<Sekcja> section;
    if (othersMayWork) {
        section.emplace("Zmiana roku księgowego", std::chrono::milliseconds{0});
        if (!section->held())
            return;
    }
    std::vector<int> failed;
    for (int year : finishYearRemovals(dataRoot, failed))
        POWIADOMIENIE("Usuwanie roku " + std::to_string(year) +
                      " zostało przerwane. Pozostałe dane tego roku zostały teraz usunięte.");
    for (int year : failed)
        NIEPOWODZENIE("Usuwanie roku " + std::to_string(year) +
                      " zostało przerwane, a pozostałych danych tego roku nie można usunąć z katalogu " +
                      yearInRemovalFolder(dataRoot, year) + ".");
}

namespace {

// Files whose writer died before it put them in place. One that does not
// go is named with the reason (the next start tries again).
void removeLeftovers(const std::string &dataRoot)
{
    std::string left;
    const auto remove = [&left](const std::string &path) {
        if (Status removed = os::removeFile(path); !removed)
            left += "\r\n" + removed.message();
    };
    for (const std::string &path : GETFILESRECURSIVE(dataRoot)) {
        const std::string name = FILENAME(path);
        if (!os::isTemporaryNameBeside(name) && !isUnfinishedArchiveName(name))
            continue;
        trace("Usuwanie pozostałości przerwanego zapisu " + path);
        remove(path);
    }
    // Packed into every archive of the data root and deleted right after.
    const std::string descriptor = os::joinPath(NORMALIZEDIR(dataRoot), AppBackFile::kFileName);
    if (os::fileExists(descriptor)) {
        trace("Usuwanie pozostałości przerwanego archiwum " + descriptor);
        remove(descriptor);
    }
    if (!left.empty())
        POWIADOMIENIE("Nie usunięto pozostałości przerwanego zapisu:" + left);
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
    // A backup is the user's own doing: its end is told, as a restore's is.
    if (const std::string folder = removeLeftoversOfBackupInProgress(); !folder.empty())
        POWIADOMIENIE(
            "Tworzenie kopii bezpieczeństwa w katalogu " + folder +
            " zostało przerwane. Niepełny plik kopii został usunięty; kopię trzeba wykonać ponownie.");
    removeFoldersOfEndedRuns();
}

} // namespace

void finishInterruptedWork(const std::string &dataRoot)
{
    if (dataRoot.empty() || !os::folderExists(dataRoot))
        return;
    finishRestore(dataRoot);
    finishInterruptedYearCreations(dataRoot);
    finishInterruptedYearRemovals(dataRoot, false);
    removeLeftovers(dataRoot);
    removeLeftoversOfTheProgram();
}

void finishInterruptedPeriodClose(const std::string &dataRoot, bool networkEdition)
{
    // A close another workstation is making now holds the section: its
    // mark is no close cut short, and stays. Without the sections file the
    // network edition cannot tell, and says so when a close is to finish.
    Sekcja section(kPeriodCloseSection, std::chrono::milliseconds{0});
    if (networkEdition && !section.held()) {
        if (section.status().kind() == Status::Kind::Busy)
            return;
        if (const std::optional<ClosedMonth> closed = periodCloseToFinish(dataRoot))
            NIEPOWODZENIE("Zamykanie okresu " + std::to_string(closed->month) + "/" +
                          std::to_string(closed->year) +
                          " zostało przerwane i nie można go teraz dokończyć: " + section.status().message() +
                          "\r\n\r\nSprawdź miesiąc księgowy przed dalszą pracą.");
        return;
    }
    Globals &g = globals();
    if (const std::optional<ClosedMonth> closed = periodCloseToFinish(dataRoot);
        closed && closed->month < 12 && g.integer("RokKsiegowy") == closed->year &&
        g.integer("MiesiacKsiegowy") == closed->month) {
        g.set("MiesiacKsiegowy", closed->month + 1);
        auto opcje = g.objectAs<Opcje>("Opcje");
        if (Status saved = opcje ? opcje->zapiszMiesiac() : Status::ok(); !saved) {
            NIEPOWODZENIE("Nie można zapisać opcji programu: " + saved.message());
            return; // the mark stays: the next start finishes the close
        }
    }
    if (Status cleared = clearPeriodCloseMark(dataRoot); !cleared)
        Diagnostyka::instance()->raportujBlad(RuntimeError(cleared.message()));
}

} // namespace zv
