#include "platform/db/sql/SqlServer.h"

#include "platform/db/Xbase.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/sql/ServerTable.h"
#include "platform/db/sql/SqlDialect.h"
#include "platform/os/Path.h"
#include "platform/runtime/Session.h"
#include "platform/services/TempFiles.h"

#include <cctype>
#include <set>

namespace zv {

namespace {

struct SqlServerHolder {
    std::shared_ptr<SqlServer> server = std::make_shared<SqlServer>();
};

std::string upper(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

std::shared_ptr<SqlServer> sqlServer()
{
    return session().component<SqlServerHolder>().server;
}

int sqlWorkingYear()
{
    const Value *year = globals().find("RokKsiegowy");
    return year && year->isNumber() ? static_cast<int>(year->asNumber().toInteger()) : today().year();
}

std::string sqlDataRoot()
{
    const Value *root = globals().find("KatalogKorzenia");
    return root && root->isText() ? root->asText() : std::string();
}

// ---- Settings ----

void SqlServer::configure(SqlSettings settings, std::string path)
{
    const bool changed = settings.host != m_settings.host || settings.port != m_settings.port ||
                         settings.database != m_settings.database || settings.user != m_settings.user ||
                         settings.password != m_settings.password;
    m_settings = std::move(settings);
    m_path = std::move(path);
    if (changed)
        disconnect();
    tablePool().setServer(configured() ? shared_from_this() : nullptr);
}

void SqlServer::setTables(std::vector<std::string> tables)
{
    m_settings.tables = std::move(tables);
}

// ---- Connection ----

std::string SqlServer::connect()
{
    if (!configured())
        return sqlNotConfigured().message();
    if (m_connection.isOpen())
        return {};
    if (!m_settings.passwordProblem.empty())
        return "Nie można odczytać hasła do serwera SQL zapisanego w pliku " + std::string(kSqlSettingsFile) +
               " (" + m_settings.passwordProblem + "). Wpisz hasło ponownie w ustawieniach SQL.";
    PgParams params{m_settings.host, m_settings.port, m_settings.database, m_settings.user,
                    m_settings.password};
    Status s = m_connection.open(params);
    return s ? std::string() : s.message();
}

void SqlServer::disconnect()
{
    m_connection.close();
    m_transaction = false;
}

Result<PgRows> SqlServer::exec(std::string_view sql, const std::vector<SqlValue> &params)
{
    if (!m_connection.isOpen()) {
        if (m_transaction) {
            m_transaction = false;
            return Status::ioError("Utracono połączenie z serwerem SQL.");
        }
        if (std::string why = connect(); !why.empty())
            return Status::ioError(why);
    }
    return m_connection.exec(sql, params);
}

Status SqlServer::begin(bool repeatableRead)
{
    auto r = exec(repeatableRead ? "BEGIN ISOLATION LEVEL REPEATABLE READ" : "BEGIN");
    if (!r)
        return r.status();
    m_transaction = true;
    return Status::ok();
}

Status SqlServer::commit()
{
    auto r = exec("COMMIT");
    m_transaction = false;
    return r ? Status::ok() : r.status();
}

Status SqlServer::rollback()
{
    Status done;
    if (m_transaction && m_connection.isOpen())
        if (auto r = m_connection.exec("ROLLBACK"); !r)
            done = r.status();
    m_transaction = false;
    return done;
}

// ---- Tables ----

const ServerSchema *SqlServer::schema(std::string_view name)
{
    const std::string key = upper(name);
    auto found = m_schemas.find(key);
    if (found != m_schemas.end())
        return found->second.get();
    const TableDef *table = findTable(key);
    if (!table)
        return nullptr;
    return m_schemas.emplace(key, std::make_unique<ServerSchema>(*table)).first->second.get();
}

Status SqlServer::prepareTable(std::string_view name)
{
    const ServerSchema *s = schema(name);
    if (!s)
        return unknownTable(name);
    if (auto r = exec(s->createStatement()); !r)
        return r.status();
    auto existing = exec("SELECT column_name FROM information_schema.columns "
                         "WHERE table_schema = current_schema() AND table_name = $1",
                         {serverName(s->table().name)});
    if (!existing)
        return existing.status();
    std::set<std::string> columns;
    for (int i = 0; i < existing->rows(); ++i)
        columns.insert(existing->text(i, 0));
    for (const std::string &statement : s->addMissingColumns(columns))
        if (auto r = exec(statement); !r)
            return r.status();
    auto index = exec(s->scopeIndexStatement());
    return index ? Status::ok() : index.status();
}

Status SqlServer::updateStructure(std::string_view name)
{
    if (Status st = begin(); !st)
        return st;
    if (Status st = prepareTable(name); !st)
        return keepFirst(std::move(st), rollback());
    return commit();
}

bool SqlServer::keeps(std::string_view name) const
{
    if (!configured())
        return false;
    const std::string key = upper(name);
    for (const std::string &t : m_settings.tables)
        if (t == key)
            return true;
    return false;
}

std::string SqlServer::newCopyFolder()
{
    return KONTROLERPLIKOWTYMCZASOWYCH().newName("-sql");
}

Result<std::shared_ptr<TableSource>> SqlServer::table(std::string_view name, int year, const TableLocation &)
{
    const ServerSchema *s = schema(name);
    if (!s)
        return unknownTable(name);
    const int theYear = s->perYear() ? (year != 0 ? year : sqlWorkingYear()) : 0;
    const std::string key = s->table().name + "/" + std::to_string(theYear);
    if (auto copy = m_copies[key].lock()) {
        if (Status st = copy->refresh(); !st)
            return st;
        return std::shared_ptr<TableSource>(copy);
    }
    ServerTable::Scope scope;
    scope.condition = "\"firma_id\" = $1";
    scope.params = {std::to_string(company())};
    scope.company = company();
    scope.year = theYear;
    if (s->perYear()) {
        scope.condition += " AND \"rok\" = $2";
        scope.params.push_back(std::to_string(theYear));
    }
    auto copy = std::make_shared<ServerTable>(shared_from_this(), *s, std::move(scope), newCopyFolder());
    if (Status st = copy->refresh(); !st)
        return st;
    m_copies[key] = copy;
    return std::shared_ptr<TableSource>(copy);
}

Result<std::shared_ptr<TableSource>> SqlServer::statement(std::string_view text,
                                                          const std::vector<Value> &params)
{
    if (!configured())
        return sqlNotConfigured();
    auto st = translateStatement(text, params, [this](std::string_view name) -> const ServerSchema * {
        return keeps(name) ? schema(name) : nullptr;
    });
    if (!st)
        return st.status();
    std::string condition = st->condition;
    std::vector<SqlValue> values = st->params;
    if (!st->namesCompany) {
        const std::string own = "\"firma_id\" = $" + std::to_string(values.size() + 1);
        condition = condition.empty() ? own : "(" + condition + ") AND " + own;
        values.push_back(std::to_string(company()));
    }
    const ServerSchema &s = *st->schema;
    switch (st->kind) {
    case RawStatement::Kind::Select: {
        ServerTable::Scope scope;
        scope.condition = condition;
        scope.params = values;
        scope.order = st->order;
        scope.company = company();
        scope.year = s.perYear() ? sqlWorkingYear() : 0;
        auto copy = std::make_shared<ServerTable>(shared_from_this(), s, std::move(scope), newCopyFolder());
        if (Status r = copy->refresh(); !r)
            return r;
        return std::shared_ptr<TableSource>(copy);
    }
    case RawStatement::Kind::Update: {
        auto r = exec("UPDATE " + s.name() + " SET " + st->assignments + " WHERE " + condition, values);
        if (!r)
            return r.status();
        return std::shared_ptr<TableSource>();
    }
    case RawStatement::Kind::Delete: {
        auto r = exec("DELETE FROM " + s.name() + " WHERE " + condition, values);
        if (!r)
            return r.status();
        return std::shared_ptr<TableSource>();
    }
    }
    return std::shared_ptr<TableSource>();
}

bool SqlServer::isServerArea(int area)
{
    return tablePool().source(area) != nullptr;
}

} // namespace zv
