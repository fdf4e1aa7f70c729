// The SQL server of this session: its settings, the one connection to it,
// the layout of the tables it keeps, and the work areas' copies of their
// rows. Once the settings switch the server on, the table pool opens the
// tables it keeps through it (TablePool::setServer) and the query layer
// sends it the raw "#" statements.
//
// Rows belong to one company (the settings' FIRMA_ID); a per-year table's
// rows of one year. Opening such a table by name gives the company's rows of
// the working year (or of the year a query names), read from the server at
// every opening; what the areas write goes back when a record is released
// and when the area closes (ServerTable.h).
#pragma once

#include "platform/db/TablePool.h"
#include "platform/db/sql/PgConnection.h"
#include "platform/db/sql/SqlSchema.h"
#include "platform/db/sql/SqlSettings.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

class ServerTable;

class SqlServer : public TableServer, public std::enable_shared_from_this<SqlServer> {
public:
    // ---- Settings ----
    // Takes the settings read from `path`; when they switch the server on,
    // the session's table pool opens the kept tables through it.
    void configure(SqlSettings settings, std::string path);
    // The server is switched on.
    bool configured() const { return m_settings.enabled; }
    const SqlSettings &settings() const { return m_settings; }
    const std::string &settingsPath() const { return m_path; }
    // The tables moved to the server, as the settings file now lists them.
    void setTables(std::vector<std::string> tables);
    int company() const { return m_settings.company; }

    // ---- Connection ----
    // Connects when not connected; the reason when that fails, else "".
    std::string connect();
    void disconnect();
    // The manager said the server cannot be reached (SqlManager.h).
    bool unreachableReported = false;
    // A statement with bound values; connects first when needed, except
    // inside a transaction, which a lost connection ends as a failure.
    Result<PgRows> exec(std::string_view sql, const std::vector<SqlValue> &params = {});
    Status begin(bool repeatableRead = false);
    Status commit();
    // Ends the transaction without its changes; the failure of telling the
    // server so (which then ends it with the connection).
    Status rollback();

    // ---- Tables ----
    // The server layout of a catalogue table (any table, kept or not); null
    // for a name the catalogue does not know.
    const ServerSchema *schema(std::string_view name);
    // Creates the table on the server, or adds the columns it lacks (never
    // drops one); in one transaction of its own, or in the caller's.
    Status updateStructure(std::string_view name);
    Status prepareTable(std::string_view name);

    // ---- TableServer ----
    bool keeps(std::string_view name) const override;
    Result<std::shared_ptr<TableSource>> table(std::string_view name, int year,
                                               const TableLocation &location) override;
    Result<std::shared_ptr<TableSource>> statement(std::string_view text,
                                                   const std::vector<Value> &params) override;
    // Whether an area's rows come from the server.
    static bool isServerArea(int area);

private:
    std::string newCopyFolder();

    SqlSettings m_settings;
    std::string m_path;
    PgConnection m_connection;
    bool m_transaction = false;
    std::map<std::string, std::unique_ptr<ServerSchema>> m_schemas;
    std::map<std::string, std::weak_ptr<ServerTable>> m_copies; // by table and year
};

// The session's server.
std::shared_ptr<SqlServer> sqlServer();

// The working accounting year and the data root of the session.
int sqlWorkingYear();
std::string sqlDataRoot();

} // namespace zv
