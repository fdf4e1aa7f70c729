#include "startup/ServerTablesCheck.h"

#include "platform/db/sql/SqlServer.h"
#include "platform/db/sql/TablesOnServer.h"
#include "platform/libs/appframe/AppQuit.h"
#include "platform/os/Path.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Messages.h"
#include "startup/StartupState.h"

namespace zv {
namespace {

std::string joined(const std::vector<std::string> &names, const char *between)
{
    std::string out;
    for (const std::string &name : names)
        out += (out.empty() ? "" : between) + name;
    return out;
}

// What this workstation's settings file needs, for the record found.
std::string whatToCopy(const TablesOnServer &record, const SqlSettings &settings, const std::string &path)
{
    if (record.sameDatabase(settings)) {
        std::vector<std::string> all = settings.tables;
        for (const std::string &name : record.missingFrom(settings))
            all.push_back(name);
        return "Dopisz w pliku " + path + ", w sekcji [SQL], wiersz:\r\nTabele=" + joined(all, ";");
    }
    return "Skopiuj do pliku " + path +
           " sekcję [SQL] pliku SerwerProgramu.ini stanowiska, które pracuje z serwerem SQL (Wlaczony=tak, " +
           record.where() + ", Uzytkownik, Haslo i wiersz Tabele=" + joined(record.tables, ";") + ").";
}

[[noreturn]] void stop(const std::string &text)
{
    NIEPOWODZENIE(text);
    startupState().instanceLock.release();
    APPQUIT(1);
}

} // namespace

void stopOnCopiesOfServerTables()
{
    const std::string root = globals().text("KatalogKorzenia");
    if (root.empty())
        return;
    Result<std::optional<TablesOnServer>> record = TablesOnServer::read(root);
    if (!record)
        stop("Nie można sprawdzić, czy tabele firmy są na serwerze SQL: " + record.status().message() +
             "\r\nProgram zostanie zamknięty; dane nie zostały zmienione.");
    if (!*record)
        return;
    const std::shared_ptr<SqlServer> server = sqlServer();
    const std::vector<std::string> missing = (*record)->missingFrom(server->settings());
    if (missing.empty())
        return;
    const std::string path = server->settingsPath().empty()
                                 ? sqlSettingsPath(globals().text("KatalogProgramu"))
                                 : server->settingsPath();
    stop("Tabele firmy z katalogu " + root + " są na serwerze SQL (" + joined(missing, ", ") +
         "), a ustawienia SQL tego stanowiska ich nie wymieniają. Program pracowałby na plikach tych tabel, "
         "które są tylko kopiami, a inne stanowiska pracują na serwerze.\r\n" +
         whatToCopy(**record, server->settings(), path) + "\r\nProgram zostanie zamknięty.");
}

} // namespace zv
