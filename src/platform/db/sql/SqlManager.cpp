#include "platform/db/sql/SqlManager.h"

#include "platform/db/Xbase.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/sql/SqlTransfer.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Messages.h"

#include <algorithm>
#include <cctype>

namespace zv {

namespace {

constexpr const char *kTwoBreaks = "\r\n\r\n";

std::string programFolder()
{
    const Value *folder = globals().find("KatalogProgramu");
    return folder && folder->isText() ? folder->asText() : std::string();
}

std::vector<std::string> names(const Value &v)
{
    std::vector<std::string> out;
    if (v.isArray())
        for (const Value &e : v.asArray())
            if (e.isText())
                out.push_back(e.asText());
    return out;
}

std::string upper(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

SqlManager::SqlManager() : m_server(sqlServer())
{
    aTable = m_server->settings().tables;
    for (const TableDef &t : catalogTables())
        if (t.sql && !t.temporary)
            allTables.push_back(upper(t.name));
}

const ClassInfo &SqlManager::info()
{
    static const ClassInfo k =
        ClassBuilder<SqlManager>("SQLMANAGER")
            .method("isSqlConfigured", &SqlManager::isSqlConfigured)
            .method("IsSQLConfiguredOnLocalServer",
                    std::function<Value(SqlManager &, const Args &)>(
                        [](SqlManager &, const Args &) { return Value(IsSQLConfiguredOnLocalServer()); }))
            .method("Connect", &SqlManager::Connect)
            .method("ensureGrantExecute", &SqlManager::ensureGrantExecute)
            .method("CreateFunctions", &SqlManager::CreateFunctions)
            .method("disconnect", &SqlManager::disconnect)
            .method("save", &SqlManager::save)
            .method("StructureUpdate", &SqlManager::StructureUpdate)
            .method("generateStructure", &SqlManager::generateStructure)
            .method("isTag", &SqlManager::isTag)
            .method("updateSQL",
                    std::function<Value(SqlManager &, const Args &)>([](SqlManager &m, const Args &args) {
                        const bool quiet = !args.empty() && args[0].isLogical() && args[0].asLogical();
                        m.updateSQL(quiet, args.size() > 1 ? names(args[1]) : m.aTable);
                        return Value();
                    }))
            .method("updateDBF",
                    std::function<Value(SqlManager &, const Args &)>([](SqlManager &m, const Args &args) {
                        const bool quiet = !args.empty() && args[0].isLogical() && args[0].asLogical();
                        m.updateDBF(quiet, args.size() > 1 ? names(args[1]) : m.aTable);
                        return Value();
                    }))
            .member("forceSQL", &SqlManager::forceSQL)
            .member("forceDBF", &SqlManager::forceDBF)
            .property("aTable",
                      [](const SqlManager &m) {
                          Array a;
                          for (const std::string &t : m.aTable)
                              a.push_back(Value(t));
                          return Value(std::move(a));
                      })
            .build();
    return k;
}

bool SqlManager::IsSQLConfiguredOnLocalServer()
{
    auto settings = loadSqlSettings(sqlSettingsPath(programFolder()));
    return settings && settings->programServer;
}

bool SqlManager::isSqlConfigured()
{
    return m_server->configured();
}

std::string SqlManager::Connect(bool)
{
    return m_server->connect();
}

void SqlManager::CreateFunctions(bool) {}

void SqlManager::disconnect()
{
    m_server->disconnect();
}

bool SqlManager::reachable(const std::string &lead)
{
    const std::string why = m_server->connect();
    if (why.empty()) {
        m_server->unreachableReported = false;
        return true;
    }
    // Said once; the connection test of the database run says it again.
    if (!m_server->unreachableReported)
        NIEPOWODZENIE(lead + kTwoBreaks + why);
    m_server->unreachableReported = true;
    return false;
}

void SqlManager::updateSQL(bool, const std::vector<std::string> &tables)
{
    if (!isSqlConfigured() || tables.empty())
        return;
    const std::string lead = "Nie udało się przesłać danych na serwer SQL.";
    const bool connected = reachable(lead);
    Status s = connected ? sendTables(*m_server, tables, sqlDataRoot()) : Status::ok();
    if (connected && s)
        return;
    // A table that did not reach the server is not kept there.
    const std::vector<std::string> &kept = m_server->settings().tables;
    std::erase_if(aTable, [&](const std::string &t) {
        return std::find(tables.begin(), tables.end(), t) != tables.end() &&
               std::find(kept.begin(), kept.end(), t) == kept.end();
    });
    if (connected)
        NIEPOWODZENIE(lead + kTwoBreaks + s.message());
}

void SqlManager::updateDBF(bool, const std::vector<std::string> &tables)
{
    if (!isSqlConfigured() || tables.empty())
        return;
    const std::string lead = "Nie udało się pobrać danych z serwera SQL do plików tabel.";
    if (!reachable(lead))
        return;
    if (Status s = fetchTables(*m_server, tables, sqlDataRoot()); !s)
        NIEPOWODZENIE(lead + kTwoBreaks + s.message());
}

Status SqlManager::filesFromServer(const std::vector<std::string> &tables)
{
    if (!isSqlConfigured() || tables.empty())
        return Status::ok();
    if (const std::string why = m_server->connect(); !why.empty())
        return Status::ioError(why);
    return fetchTables(*m_server, tables, sqlDataRoot());
}

Status SqlManager::filesToServer(const std::vector<std::string> &tables)
{
    if (!isSqlConfigured() || tables.empty())
        return Status::ok();
    if (const std::string why = m_server->connect(); !why.empty())
        return Status::ioError(why);
    return sendTables(*m_server, tables, sqlDataRoot());
}

void SqlManager::save()
{
    if (!isSqlConfigured())
        return;
    if (Status s = saveSqlTables(m_server->settingsPath(), aTable); !s) {
        NIEPOWODZENIE("Nie udało się zapisać ustawień SQL w pliku " + m_server->settingsPath() + "." +
                      kTwoBreaks + s.message());
        return;
    }
    m_server->setTables(aTable);
}

void SqlManager::StructureUpdate(const std::string &name, bool)
{
    if (!isSqlConfigured())
        return;
    const std::string lead = "Nie udało się uaktualnić struktury tabeli " + name + " na serwerze SQL.";
    if (!reachable(lead))
        return;
    if (Status s = m_server->updateStructure(name); !s)
        NIEPOWODZENIE(lead + kTwoBreaks + s.message());
}

void SqlManager::generateStructure(const std::string &name)
{
    const ServerSchema *schema = m_server->schema(name);
    if (!schema)
        return;
    const std::string folder = os::resolvePath(os::joinPath(programFolder(), "Core/ZV/Baza danych/SQL"));
    (void)os::replaceFileAtomically(os::joinPath(folder, schema->table().name + ".sql"),
                                    schema->createStatement() + ";\n" + schema->scopeIndexStatement() +
                                        ";\n");
}

bool SqlManager::isTag(const std::string &area, const std::string &tag) const
{
    if (upper(tag) != "SELECT")
        return false;
    const int found = tablePool().areaOf(upper(area));
    return found != 0 && tablePool().source(found) != nullptr;
}

Status SqlManager::execute(const std::string &statement)
{
    if (XQL("#" + statement)) {
        XQLCLOSE();
        return Status::ok();
    }
    return tablePool().lastError();
}

std::shared_ptr<SqlManager> sqlManager()
{
    Globals &g = globals();
    if (const Value *v = g.find("oSqlManager")) {
        if (auto existing = v->objectAs<SqlManager>())
            return existing;
    }
    auto made = std::make_shared<SqlManager>();
    g.declare("oSqlManager", Value(ObjectRef(made)));
    return made;
}

bool isPlainSqlName(const std::string &name)
{
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

bool XDLISSQLTABLE(std::string_view name)
{
    return sqlServer()->keeps(name);
}

void loadSqlConfiguration()
{
    const std::string path = sqlSettingsPath(programFolder());
    auto settings = loadSqlSettings(path);
    sqlServer()->configure(settings ? std::move(*settings) : SqlSettings{}, path);
}

Status changeSqlSettings(SqlSettings settings)
{
    std::shared_ptr<SqlServer> server = sqlServer();
    const SqlSettings &old = server->settings();
    const bool samePlace = settings.enabled && settings.host == old.host && settings.port == old.port &&
                           settings.database == old.database && settings.company == old.company;
    settings.tables = old.tables;
    if (server->configured() && !samePlace && !old.tables.empty()) {
        if (Status s = fetchTables(*server, old.tables, sqlDataRoot()); !s)
            return s;
        settings.tables.clear();
    }
    const std::string path = sqlSettingsPath(programFolder());
    if (Status s = saveSqlSettings(path, settings); !s)
        return s;
    server->configure(std::move(settings), path);
    return Status::ok();
}

} // namespace zv
