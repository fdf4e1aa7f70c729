#include "platform/libs/appframe/AppBackDown.h"

#include "platform/db/DataRootInUse.h"
#include "platform/db/SekcjaSieciowa.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/catalog/Dictionary.h"
#include "platform/db/sql/SqlManager.h"
#include "platform/libs/appframe/BackupForm.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/services/Archive.h"
#include "platform/services/Files.h"
#include "platform/ui/Messages.h"
#include "platform/ui/OknoPostepu.h"
#include "platform/ui/PoleTekstowe.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <optional>

namespace zv {
namespace {

bool isYearFolder(const std::string &name)
{
    return name.size() == 4 && std::all_of(name.begin(), name.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c));
           });
}

// The catalogue's tables among the files of `folder` (its own folder's kind:
// single tables in "Tabele", per-year ones in a year folder and its month
// folders), each brought to the catalogue's structure as the start does;
// the first one that will not open stops the check with its reason.
Status checkTablesIn(const std::string &folder, const std::string &where, bool single, bool monthFolders,
                     int &found)
{
    auto entries = os::listFolder(folder);
    if (!entries) // a folder the archive does not bring holds nothing to check
        return entries.status().kind() == Status::Kind::NotFound ? Status::ok() : entries.status();
    for (const os::DirEntry &entry : *entries) {
        if (entry.link)
            continue;
        if (entry.kind == os::EntryKind::Folder) {
            if (monthFolders && entry.name.size() == 5 && text::upper(entry.name).starts_with("ST-"))
                if (Status s = checkTablesIn(os::joinPath(folder, entry.name), where + entry.name + "/",
                                             false, false, found);
                    !s)
                    return s;
            continue;
        }
        if (text::upper(EXTENSION(entry.name)) != "DBF")
            continue;
        const TableDef *table = findTableForFile(entry.name);
        if (!table || table->isTemporaryTable() || table->isSingleTable() != single)
            continue;
        ++found;
        StructureUpdateOptions options;
        options.createMissing = false;
        const std::string base = os::joinPath(folder, FILENAMEWITHOUTEXTENSION(entry.name));
        if (auto updated = updateStructure(base, *table, options); !updated) {
            const Status &why = updated.status();
            return why.kind() == Status::Kind::Corruption
                       ? Status::corruption("uszkodzona tabela: " + where + why.message())
                       : why;
        }
    }
    return Status::ok();
}

// The data root's tables kept on the SQL server whose files the unpacked
// archive brings: only they are sent to the server after the restore.
std::vector<std::string> serverTablesIn(const std::string &staging)
{
    std::vector<std::string> names;
    const Value *manager = globals().find("oSqlManager");
    auto sql = manager && manager->isObject() ? manager->objectAs<SqlManager>() : nullptr;
    if (!sql || !sql->isSqlConfigured())
        return names;
    auto entries = os::listFolder(staging);
    if (!entries)
        return names;
    for (const std::string &name : sql->aTable) {
        const TableDef *table = findTable(name);
        if (!table)
            continue;
        bool brought = false;
        for (const os::DirEntry &entry : *entries) {
            if (entry.kind != os::EntryKind::Folder || entry.link)
                continue;
            const bool own = table->isSingleTable()
                                 ? text::upper(entry.name) == text::upper(std::string(kSingleTableFolder))
                                 : isYearFolder(entry.name);
            bool exists = false;
            (void)os::resolvePath(os::joinPath(os::joinPath(staging, entry.name), table->name + ".dbf"),
                                  exists);
            brought = brought || (own && exists);
        }
        if (brought)
            names.push_back(name);
    }
    return names;
}

Status tablesToServer(const std::vector<std::string> &names)
{
    const Value *manager = globals().find("oSqlManager");
    auto sql = manager && manager->isObject() ? manager->objectAs<SqlManager>() : nullptr;
    if (!sql || names.empty())
        return Status::ok();
    PULAZBIOROW::zamknijWszystkie();
    return sql->filesToServer(names);
}

// The data root held alone (DataRootInUse::holdAlone) until the scope ends
// or end() is called: the others may work again.
class StaysAlone {
public:
    StaysAlone() = default;
    StaysAlone(const StaysAlone &) = delete;
    StaysAlone &operator=(const StaysAlone &) = delete;
    ~StaysAlone() { end(); }
    void end()
    {
        if (m_held)
            DataRootInUse::shareAgain();
        m_held = false;
    }

private:
    bool m_held = true;
};

// Whether `path` lies inside `folder` (both existing or not).
bool liesInside(const std::string &path, const std::string &folder)
{
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::weakly_canonical(path, ec);
    if (ec)
        return false;
    const std::filesystem::path root = std::filesystem::weakly_canonical(folder, ec);
    if (ec)
        return false;
    const auto rel = file.lexically_relative(root);
    return !rel.empty() && *rel.begin() != ".." && *rel.begin() != ".";
}

} // namespace

// Checks the unpacked archive before anything of the folder changes: it
// must hold the company's tables, and each must open (brought to the
// catalogue's structure as the start would). Empty when it may be restored.
std::string AppBackDown::sprawdzKopie(const std::string &folder)
{
    int found = 0;
    auto entries = os::listFolder(folder);
    if (entries) {
        for (const os::DirEntry &entry : *entries) {
            if (entry.kind != os::EntryKind::Folder || entry.link)
                continue;
            Status checked = Status::ok();
            if (text::upper(entry.name) == text::upper(std::string(kSingleTableFolder)))
                checked =
                    checkTablesIn(os::joinPath(folder, entry.name), entry.name + "/", true, false, found);
            else if (isYearFolder(entry.name))
                checked =
                    checkTablesIn(os::joinPath(folder, entry.name), entry.name + "/", false, true, found);
            if (!checked)
                return checked.message();
        }
    }
    if (found == 0)
        return "to nie jest kopia bezpieczeństwa danych firmy (archiwum nie zawiera tabel firmy)";
    return {};
}

AppBackDown::AppBackDown() : Window(Size{kBackupFormWidth, 170}, "Przywracanie kopii bezpieczeństwa") {}

bool AppBackDown::init()
{
    if (bWarunek && !bWarunek()) {
        NIEPOWODZENIE(cBlad);
        return false;
    }
    BackupForm form = buildBackupForm(
        *this, cOpis, {}, false, "Przywróć",
        [this] {
            if (przywroc(text::trim(m_file->pobierzDana()), m_password->pobierzDana()))
                destroy();
        },
        [this] { anuluj(); });
    m_file = form.file;
    m_password = form.password;
    return true;
}

void AppBackDown::anuluj()
{
    destroy();
    if (bAnuluj)
        bAnuluj();
}

void AppBackDown::closeRequested()
{
    anuluj();
}

void AppBackDown::oproznijKatalog(const std::vector<std::string> &kept)
{
    if (!m_journal)
        return;
    m_kept = kept;
    // The archive being restored, when it lies in the folder, stays there.
    if (!m_archiveInFolder.empty())
        m_kept.push_back(m_archiveInFolder);
    m_emptied = m_journal->moveOldAside(m_kept);
}

bool AppBackDown::fail(const std::string &why)
{
    std::string text = "Nie można przywrócić kopii bezpieczeństwa: " + why + ".";
    if (Status undone = m_journal->undo(m_kept); undone)
        text += " Dane nie zostały zmienione.";
    else
        text += " Nie udało się przywrócić poprzednich danych (" + undone.message() +
                "); zostaną przywrócone przy następnym uruchomieniu programu.";
    m_journal.reset();
    NIEPOWODZENIE(text);
    return false;
}

bool AppBackDown::przywroc(const std::string &archive, const std::string &password)
{
    if (archive.empty() || !os::fileExists(archive)) {
        NIEPOWODZENIE("Nie odnaleziono pliku kopii bezpieczeństwa " + archive);
        return false;
    }
    RestoreJournal journal(cKatalogArchiwizacji);
    // Held to the end of the restore: another workstation restoring into a
    // shared data root would unpack into the same folder.
    std::optional<Sekcja> restoring(std::in_place, RestoreJournal::kSection, std::chrono::milliseconds{0});
    if (!restoring->held()) {
        NIEPOWODZENIE(restoring->status().kind() == Status::Kind::Busy
                          ? std::string(RestoreJournal::kElsewhere)
                          : "Nie można przywrócić kopii bezpieczeństwa " + archive + ": " +
                                restoring->status().message() + ". Dane nie zostały zmienione.");
        return false;
    }
    // Another workstation working with the data meanwhile would write into
    // files the restore replaces; none may begin until it has ended.
    if (Status others = DataRootInUse::holdAlone(); !others) {
        NIEPOWODZENIE(
            others.kind() == Status::Kind::Busy
                ? "Inny użytkownik pracuje teraz z danymi firmy. Kopię bezpieczeństwa można przywrócić, "
                  "gdy wszyscy inni użytkownicy zakończą pracę z programem."
                : "Nie można przywrócić kopii bezpieczeństwa " + archive + ": " + others.message() +
                      ". Dane nie zostały zmienione.");
        return false;
    }
    StaysAlone alone;
    if (journal.stage()) {
        NIEPOWODZENIE("Poprzednie przywracanie kopii bezpieczeństwa nie zostało dokończone. Uruchom program "
                      "ponownie, aby je dokończyć.");
        return false;
    }
    // Left by an unpacking cut short: nothing of the data root is in it. An
    // archive unpacked over such files would mix with them.
    if (Status left = journal.discardUnpacked(); !left) {
        NIEPOWODZENIE("Nie można przywrócić kopii bezpieczeństwa " + archive +
                      ": nie można usunąć plików wcześniejszego przywracania z katalogu " +
                      journal.staging() + " (" + left.message() + "). Dane nie zostały zmienione.");
        return false;
    }
    const ArchiveResult unpacked = UNZIP(archive, journal.staging(), password, true,
                                         progressOfLongRun("Rozpakowywanie kopii bezpieczeństwa"));
    if (!unpacked.isComplete() || unpacked.files == 0) {
        // The archive's failures begin with its name; it is said once.
        std::string why = unpacked.status ? archive + ": archiwum jest puste" : unpacked.status.message();
        if (!why.starts_with(archive + ": "))
            why = archive + ": " + why;
        NIEPOWODZENIE("Nie można odczytać kopii bezpieczeństwa " + why + ". Dane nie zostały zmienione." +
                      removeUnpacked(journal, "po rozpakowaniu kopii"));
        return false;
    }
    oAppBackFile = AppBackFile::load(journal.staging());
    if (oAppBackFile)
        (void)oAppBackFile->Delete();
    // Nothing of the folder has changed yet: an archive that is no backup,
    // or one whose tables will not open, is refused here.
    if (const std::string refused = sprawdzKopie(journal.staging()); !refused.empty()) {
        NIEPOWODZENIE("Nie można przywrócić kopii bezpieczeństwa " + archive + ": " + refused +
                      ". Dane nie zostały zmienione." + removeUnpacked(journal, "po rozpakowaniu kopii"));
        return false;
    }
    // The tables kept on the SQL server go there from the restored files,
    // only those the archive brought whole.
    const std::vector<std::string> toServer =
        lSQL ? serverTablesIn(journal.staging()) : std::vector<std::string>{};
    m_archiveInFolder = liesInside(archive, cKatalogArchiwizacji) ? FILENAME(archive) : std::string();

    m_journal = journal;
    m_kept.clear();
    m_emptied = Status::ok();
    przygotowanieDoPrzywroceniaKopiiBezpieczenstwa();
    // Preparations that kept everything: the archive replaces the folder whole.
    if (m_emptied && !m_journal->stage())
        oproznijKatalog({});
    if (!m_emptied)
        return fail(m_emptied.message());
    // The journal names the tables the server is to take: a run that dies
    // before the server took them leaves them to the next start to send.
    if (Status moved = m_journal->moveNewIn(toServer); !moved)
        return fail(moved.message());
    // The files and the server take the archive's data together: when the
    // server cannot take them, the old files come back.
    if (lSQL) {
        if (Status sent = tablesToServer(toServer); !sent)
            return fail("dane kopii nie zostały przesłane na serwer SQL (" + sent.message() + ")");
        lSQL = false;
    }
    // The new files are all in: what is left is tidying up, which the next
    // start finishes when it fails here. The user learns what stays on the
    // disk meanwhile, and where.
    std::string done = "Kopia bezpieczeństwa została przywrócona.";
    if (Status cleared = m_journal->clear(); !cleared) {
        Diagnostyka::instance()->raportujBlad(RuntimeError(cleared.message()));
        done += leftoversText(*m_journal, cleared);
    }
    m_journal.reset();
    alone.end();
    restoring.reset();
    poZakonczeniu();
    POWIADOMIENIE(done);
    return true;
}

} // namespace zv
