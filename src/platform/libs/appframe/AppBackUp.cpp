#include "platform/libs/appframe/AppBackUp.h"

#include "platform/db/Xbase.h"
#include "platform/db/sql/SqlManager.h"
#include "platform/libs/appframe/AppBackFile.h"
#include "platform/libs/appframe/BackupForm.h"
#include "platform/libs/appframe/BackupInProgress.h"
#include "platform/os/Durability.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/services/Archive.h"
#include "platform/services/Files.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PoleTekstowe.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

namespace zv {
namespace {

// The tables kept on the SQL server have only copies in the folder: they
// take the server's rows before the folder is packed, as for an automatic
// archive. A failure comes back with its reason.
Status tablesFromServer()
{
    const Value *manager = globals().find("oSqlManager");
    auto sql = manager && manager->isObject() ? manager->objectAs<SqlManager>() : nullptr;
    if (!sql || !sql->isSqlConfigured() || sql->aTable.empty())
        return Status::ok();
    PULAZBIOROW::zamknijWszystkie();
    return sql->filesFromServer(sql->aTable);
}

// A failure names the archive being written (".<name>.<pid>-<n>.part<ext>"
// beside it) by the user's name for it.
std::string withUsersName(std::string text, const std::string &archive)
{
    const std::string name = FILENAME(archive);
    const std::string head = "." + name + ".";
    for (std::size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
        std::size_t end = at + head.size();
        const auto digits = [&] {
            const std::size_t from = end;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
                ++end;
            return end > from;
        };
        if (!digits() || end >= text.size() || text[end++] != '-' || !digits())
            continue;
        const std::string tail = ".part" + std::filesystem::path(archive).extension().string();
        if (text.compare(end, tail.size(), tail) != 0)
            continue;
        end += tail.size();
        // The folder before it, when the text names the whole path.
        std::size_t from = at;
        const std::string folder = PATH(archive);
        if (!folder.empty() && from >= folder.size() &&
            text.compare(from - folder.size(), folder.size(), folder) == 0)
            from -= folder.size();
        text.replace(from, end - from, archive);
        at = from + archive.size() - 1;
    }
    return text;
}

} // namespace

AppBackUp::AppBackUp() : Window(Size{kBackupFormWidth, 170}, "Kopia bezpieczeństwa") {}

std::string AppBackUp::proponowanyPlik()
{
    const Date d = today();
    char name[32];
    std::snprintf(name, sizeof name, "Kopia %04d-%02d-%02d.zip", d.year(), d.month(), d.day());
    return globals().text("KatalogProgramu") + "/Kopie/" + name;
}

bool AppBackUp::init()
{
    if (bWarunek && !bWarunek()) {
        NIEPOWODZENIE(cBlad);
        return false;
    }
    BackupForm form = buildBackupForm(
        *this, cOpis, proponowanyPlik(), true, "Wykonaj kopię",
        [this] {
            if (wykonaj(text::trim(m_file->pobierzDana()), m_password->pobierzDana()))
                destroy();
        },
        [this] { destroy(); });
    m_file = form.file;
    m_password = form.password;
    return true;
}

bool AppBackUp::wykonaj(const std::string &archive, const std::string &password)
{
    if (archive.empty()) {
        NIEPOWODZENIE("Podaj plik kopii bezpieczeństwa.");
        return false;
    }
    const std::string failure = "Nie udało się wykonać kopii bezpieczeństwa do pliku " + archive;
    if (os::folderExists(SAFEPATH(archive))) { // told before anything is packed
        NIEPOWODZENIE(failure + ": wskazana ścieżka jest folderem");
        return false;
    }
    // An earlier archive of that name (the same day's, say) may be the last
    // good one: it is replaced only when the user agrees, and "Nie" leaves it
    // and the window for another name, before anything else is touched. One
    // whose name differs only in letter case is the one replaced, and it is
    // told by its own name.
    const std::string existing = SAFEPATH(archive);
    const bool replaces = os::fileExists(existing);
    const std::string target = replaces ? existing : archive;
    if (replaces &&
        !PYTANIEDOMYSLNIENIE("Plik " + target +
                             " już istnieje.\r\n\r\nCzy chcesz go zastąpić nową kopią bezpieczeństwa?"))
        return false;
    przedRozpoczeciem();
    // A folder made for it (the program folder's "Kopie") keeps its name
    // through a power cut, as the archive in it does.
    if (Status made = os::makeFoldersDurably(PATH(archive)); !made) {
        NIEPOWODZENIE(failure + ": " + made.message());
        return false;
    }
    AppBackFile descriptor;
    descriptor.cOpis = cOpis;
    if (lSQL) {
        if (Status fetched = tablesFromServer(); !fetched) {
            NIEPOWODZENIE(failure + ": nie udało się pobrać danych z serwera SQL. " + fetched.message());
            return false;
        }
    }
    if (Status noted = noteBackupInProgress(archive); !noted) {
        NIEPOWODZENIE(failure + ": " + noted.message());
        return false;
    }
    Status why;
    const bool packed = descriptor.pack(archive, cKatalogArchiwizacji, password, why, leftOut) > 0;
    if (Status forgotten = forgetBackupInProgress(); !forgotten)
        NIEPOWODZENIE("Nie można zapisać ustawień programu: " + forgotten.message());
    if (!packed) {
        NIEPOWODZENIE(failure + (why ? std::string() : ": " + withUsersName(why.message(), archive)));
        return false;
    }
    poZakonczeniu();
    POWIADOMIENIE("Kopia bezpieczeństwa została zapisana w pliku " + target);
    return true;
}

} // namespace zv
