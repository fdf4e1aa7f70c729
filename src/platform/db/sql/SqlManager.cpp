#include "platform/db/sql/SqlManager.h"

#include "platform/db/Xbase.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/sql/SqlTransfer.h"
#include "platform/db/sql/TablesOnServer.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"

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

bool quietArgument(const Args &args)
{
    return !args.empty() && args[0].isLogical() && args[0].asLogical();
}

std::string textArgument(const Args &args, std::size_t at)
{
    return args.size() > at && args[at].isText() ? args[at].asText() : std::string();
}

// The failure as the user reads it: what failed, an empty line, the reason.
SqlOutcome failure(const std::string &lead, const std::string &why)
{
    return {Status::ioError(lead + kTwoBreaks + why)};
}

// A call from a macro text: a failure not told yet is raised as the
// runtime's error, which the guarded section or error handler above shows.
Value forMacro(const SqlOutcome &outcome)
{
    if (outcome.toTell())
        throw RuntimeError(outcome.status.message());
    return Value(outcome.isOk());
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
            .method("save", std::function<Value(SqlManager &, const Args &)>(
                                [](SqlManager &m, const Args &) { return forMacro(m.save()); }))
            .method("StructureUpdate",
                    std::function<Value(SqlManager &, const Args &)>([](SqlManager &m, const Args &args) {
                        return forMacro(m.StructureUpdate(textArgument(args, 0), false));
                    }))
            .method("generateStructure",
                    std::function<Value(SqlManager &, const Args &)>([](SqlManager &m, const Args &args) {
                        return forMacro(m.generateStructure(textArgument(args, 0)));
                    }))
            .method("isTag", &SqlManager::isTag)
            .method("updateSQL",
                    std::function<Value(SqlManager &, const Args &)>([](SqlManager &m, const Args &args) {
                        return forMacro(
                            m.updateSQL(quietArgument(args), args.size() > 1 ? names(args[1]) : m.aTable));
                    }))
            .method("updateDBF",
                    std::function<Value(SqlManager &, const Args &)>([](SqlManager &m, const Args &args) {
                        return forMacro(
                            m.updateDBF(quietArgument(args), args.size() > 1 ? names(args[1]) : m.aTable));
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

SqlOutcome SqlManager::reachable(const std::string &lead)
{
    const std::string why = m_server->connect();
    if (why.empty()) {
        m_server->unreachableReported = false;
        return {};
    }
    // Told once; the connection test of the database run tells it again.
    SqlOutcome outcome = failure(lead, why);
    outcome.repeated = m_server->unreachableReported;
    m_server->unreachableReported = true;
    return outcome;
}

SqlOutcome SqlManager::updateSQL(bool, const std::vector<std::string> &tables)
{
    if (!isSqlConfigured() || tables.empty())
        return {};
    const std::string lead = "Nie udało się przesłać danych na serwer SQL.";
    SqlOutcome outcome = reachable(lead);
    if (outcome.isOk()) {
        const Status sent = sendTables(*m_server, tables, sqlDataRoot());
        if (sent)
            return {};
        outcome = failure(lead, sent.message());
    }
    // A table that did not reach the server is not kept there.
    const std::vector<std::string> &kept = m_server->settings().tables;
    std::erase_if(aTable, [&](const std::string &t) {
        return std::find(tables.begin(), tables.end(), t) != tables.end() &&
               std::find(kept.begin(), kept.end(), t) == kept.end();
    });
    return outcome;
}

SqlOutcome SqlManager::moveToServer(const std::vector<std::string> &tables)
{
    if (!isSqlConfigured() || tables.empty())
        return {};
    const std::string lead = "Nie udało się przesłać danych na serwer SQL.";
    SqlOutcome outcome = reachable(lead);
    if (outcome.isOk()) {
        Result<std::vector<std::string>> there = moveTablesToServerOnce(*m_server, tables, sqlDataRoot());
        if (there && there->empty()) {
            std::vector<std::string> kept = m_server->settings().tables;
            kept.insert(kept.end(), tables.begin(), tables.end());
            // The server's record keeps the move from being repeated even
            // when the data root's cannot be written.
            if (Status marked = TablesOnServer::add(sqlDataRoot(), m_server->settings(), kept); !marked)
                return failure("Nie udało się zapisać w katalogu danych, że tabele są na serwerze SQL.",
                               marked.message());
            return {};
        }
        std::string why = there ? std::string() : there.status().message();
        if (there)
            for (const std::string &name : *there)
                why += (why.empty() ? "" : ", ") + name;
        outcome = there ? failure("Tabele firmy nie zostały przeniesione na serwer SQL.",
                                  "Serwer SQL zapisał, że tabele " + why + " firmy " +
                                      std::to_string(m_server->company()) +
                                      " zostały już na niego przeniesione. Dane na serwerze nie zostały "
                                      "zmienione, a program pracuje na plikach tych tabel w katalogu " +
                                      sqlDataRoot() + ".")
                        : failure(lead, why);
    }
    // A table that did not reach the server is not kept there.
    std::erase_if(aTable, [&](const std::string &t) {
        return std::find(tables.begin(), tables.end(), t) != tables.end();
    });
    return outcome;
}

SqlOutcome SqlManager::updateDBF(bool, const std::vector<std::string> &tables)
{
    if (!isSqlConfigured() || tables.empty())
        return {};
    const std::string lead = "Nie udało się pobrać danych z serwera SQL do plików tabel.";
    if (SqlOutcome outcome = reachable(lead); !outcome.isOk())
        return outcome;
    if (Status s = fetchTables(*m_server, tables, sqlDataRoot()); !s)
        return failure(lead, s.message());
    return {};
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

SqlOutcome SqlManager::save()
{
    if (!isSqlConfigured())
        return {};
    if (Status s = saveSqlTables(m_server->settingsPath(), aTable); !s)
        return failure("Nie udało się zapisać ustawień SQL w pliku " + m_server->settingsPath() + ".",
                       s.message());
    m_server->setTables(aTable);
    return {};
}

SqlOutcome SqlManager::StructureUpdate(const std::string &name, bool)
{
    if (!isSqlConfigured())
        return {};
    const std::string lead = "Nie udało się uaktualnić struktury tabeli " + name + " na serwerze SQL.";
    if (SqlOutcome outcome = reachable(lead); !outcome.isOk())
        return outcome;
    if (Status s = m_server->updateStructure(name); !s)
        return failure(lead, s.message());
    return {};
}

SqlOutcome SqlManager::generateStructure(const std::string &name)
{
    const ServerSchema *schema = m_server->schema(name);
    if (!schema)
        return {};
    const std::string folder = os::resolvePath(os::joinPath(programFolder(), "Core/ZV/Baza danych/SQL"));
    const std::string file = os::joinPath(folder, schema->table().name + ".sql");
    if (Status s = os::replaceFileAtomically(file, schema->createStatement() + ";\n" +
                                                       schema->scopeIndexStatement() + ";\n");
        !s)
        return failure("Nie udało się zapisać struktury tabeli " + name + " w pliku " + file + ".",
                       s.message());
    return {};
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

std::string loadSqlConfiguration()
{
    const std::string path = sqlSettingsPath(programFolder());
    Result<SqlSettings> settings = loadSqlSettings(path);
    if (!settings) {
        sqlServer()->configure(SqlSettings{}, path);
        return "Nie można odczytać ustawień SQL z pliku " + path + " (" + settings.status().message() +
               "). Program pracuje bez serwera SQL, a plik nie zostanie zmieniony.";
    }
    std::string problem;
    if (!settings->protectionProblem.empty())
        problem = "Nie można zapisać hasła do serwera SQL w postaci zaszyfrowanej w pliku " + path + " (" +
                  settings->protectionProblem + "). Hasło pozostaje w pliku w postaci jawnej.";
    sqlServer()->configure(std::move(*settings), path);
    return problem;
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
        if (Status s = TablesOnServer::forget(*server, sqlDataRoot(), old.tables); !s)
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
