#include "platform/db/sql/TablesOnServer.h"

#include "platform/db/sql/SqlSchema.h"
#include "platform/db/sql/SqlServer.h"
#include "platform/db/sql/SqlTransfer.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/services/SettingsStore.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace zv {
namespace {

constexpr const char *kRecordSection = "SQL";

std::vector<std::string> recordedNames(const std::string &text)
{
    std::vector<std::string> out;
    std::string name;
    for (const char c : text + ";") {
        if (c != ';' && c != ',' && c != ' ') {
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            continue;
        }
        if (!name.empty())
            out.push_back(name);
        name.clear();
    }
    return out;
}

std::string recordPath(const std::string &dataRoot)
{
    return os::resolvePath(os::joinPath(dataRoot, TablesOnServer::kFile));
}

bool lists(const std::vector<std::string> &names, const std::string &name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

const std::string kRecordTable = TablesOnServer::kServerTable;
// The server's record of moved tables, made when missing.
const std::string kCreateRecord =
    "CREATE TABLE IF NOT EXISTS " + kRecordTable +
    " (firma_id integer NOT NULL, tabela varchar(32) NOT NULL, kiedy timestamp NOT "
    "NULL DEFAULT now(), PRIMARY KEY (firma_id, tabela))";

// The table is recorded on the server as moved for the company.
Result<bool> alreadyOnServer(SqlServer &server, const std::string &name)
{
    auto recorded = server.exec("SELECT 1 FROM " + kRecordTable + " WHERE firma_id = $1 AND tabela = $2",
                                {std::to_string(server.company()), name});
    if (!recorded)
        return recorded.status();
    return recorded->rows() > 0;
}

// Inside the caller's transaction: the tables the server holds already,
// or, when there are none, every table sent and recorded.
Result<std::vector<std::string>> moveInTransaction(SqlServer &server, const std::vector<std::string> &names,
                                                   const std::string &dataRoot)
{
    if (auto made = server.exec(kCreateRecord); !made)
        return made.status();
    std::vector<std::string> there;
    for (const std::string &name : names) {
        Result<bool> found = alreadyOnServer(server, name);
        if (!found)
            return found.status();
        if (*found)
            there.push_back(name);
    }
    if (!there.empty())
        return there;
    if (Status sent = sendTablesInTransaction(server, names, dataRoot); !sent)
        return sent;
    for (const std::string &name : names)
        if (auto recorded = server.exec("INSERT INTO " + kRecordTable + " (firma_id, tabela) VALUES ($1, $2)",
                                        {std::to_string(server.company()), name});
            !recorded)
            return recorded.status();
    return there;
}

} // namespace

Result<std::optional<TablesOnServer>> TablesOnServer::read(const std::string &dataRoot)
{
    const std::string path = recordPath(dataRoot);
    if (!os::fileExists(path))
        return std::optional<TablesOnServer>();
    SettingsStore store = SettingsStore::open(path);
    if (!store.loadStatus())
        return Status::ioError(path + ": " + store.loadStatus().message());
    TablesOnServer record;
    record.host = store.get(kRecordSection, "Serwer");
    record.port = store.get(kRecordSection, "Port");
    record.database = store.get(kRecordSection, "Baza");
    record.company = std::atoi(store.get(kRecordSection, "Firma").c_str());
    record.tables = recordedNames(store.get(kRecordSection, "Tabele"));
    return std::optional<TablesOnServer>(std::move(record));
}

Status TablesOnServer::add(const std::string &dataRoot, const SqlSettings &settings,
                           const std::vector<std::string> &tables)
{
    Result<std::optional<TablesOnServer>> found = read(dataRoot);
    if (!found)
        return found.status();
    std::vector<std::string> all;
    if (*found && (*found)->sameDatabase(settings))
        all = (*found)->tables;
    for (const std::string &name : tables)
        if (!lists(all, name))
            all.push_back(name);
    std::string joined;
    for (const std::string &name : all)
        joined += (joined.empty() ? "" : ";") + name;
    SettingsStore store = SettingsStore::open(recordPath(dataRoot));
    if (!store.loadStatus())
        return store.loadStatus();
    store.update(kRecordSection, "Serwer", settings.host);
    store.update(kRecordSection, "Port", settings.port);
    store.update(kRecordSection, "Baza", settings.database);
    store.update(kRecordSection, "Firma", std::to_string(settings.company));
    store.update(kRecordSection, "Tabele", joined);
    return store.save();
}

Status TablesOnServer::forget(SqlServer &server, const std::string &dataRoot,
                              const std::vector<std::string> &tables)
{
    Result<std::optional<TablesOnServer>> found = read(dataRoot);
    if (!found)
        return found.status();
    if (auto made = server.exec(kCreateRecord); !made)
        return made.status();
    for (const std::string &name : tables)
        if (auto gone = server.exec("DELETE FROM " + kRecordTable + " WHERE firma_id = $1 AND tabela = $2",
                                    {std::to_string(server.company()), name});
            !gone)
            return gone.status();
    if (!*found)
        return Status::ok();
    std::string left;
    for (const std::string &name : (*found)->tables)
        if (!lists(tables, name))
            left += (left.empty() ? "" : ";") + name;
    SettingsStore store = SettingsStore::open(recordPath(dataRoot));
    if (!store.loadStatus())
        return store.loadStatus();
    store.update(kRecordSection, "Tabele", left);
    return store.save();
}

bool TablesOnServer::sameDatabase(const SqlSettings &settings) const
{
    return settings.enabled && settings.database == database && settings.company == company;
}

std::vector<std::string> TablesOnServer::missingFrom(const SqlSettings &settings) const
{
    std::vector<std::string> missing;
    for (const std::string &name : tables)
        if (!settings.enabled || !sameDatabase(settings) || !lists(settings.tables, name))
            missing.push_back(name);
    return missing;
}

std::string TablesOnServer::where() const
{
    return "Serwer=" + host + ", Port=" + port + ", Baza=" + database + ", Firma=" + std::to_string(company);
}

Result<std::vector<std::string>>
moveTablesToServerOnce(SqlServer &server, const std::vector<std::string> &names, const std::string &dataRoot)
{
    if (Status s = server.begin(); !s)
        return s;
    Result<std::vector<std::string>> moved = moveInTransaction(server, names, dataRoot);
    if (!moved || !moved->empty()) {
        server.rollback();
        return moved;
    }
    if (Status s = server.commit(); !s)
        return s;
    return moved;
}

} // namespace zv
