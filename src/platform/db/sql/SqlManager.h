// The SQL manager (SQLMANAGER): what the program asks of the SQL server
// configured in the program server's settings file (SqlSettings.h) — the
// connection test, the tables kept there, their structure, and moving a
// table's data between its local files and the server.
//
// The table layer shows nothing: a failed transfer comes back to the caller
// as an SqlOutcome with the text the user is to read, and the caller tells it
// (a server that cannot be reached once, until it answers again). `lQuiet`
// only leaves out the progress window.
#pragma once

#include "platform/db/sql/SqlServer.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Status.h"

#include <memory>
#include <string>
#include <vector>

namespace zv {

// What a request to the manager came to. A failure carries the text the user
// is told: what failed, an empty line, the reason. A server that cannot be
// reached is told once until it answers again, so a later failure for that
// comes back `repeated`, for the caller to pass over.
struct [[nodiscard]] SqlOutcome {
    Status status;
    bool repeated = false;

    bool isOk() const { return status.isOk(); }
    // A failure the user has not been told of yet.
    bool toTell() const { return !status.isOk() && !repeated; }
};

class SqlManager : public Object {
public:
    SqlManager();

    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }

    // Whether the program server of this computer works with an SQL server
    // (its settings file in the program folder says so).
    static bool IsSQLConfiguredOnLocalServer();

    // The tables kept on the server (upper-case names; the settings file's
    // list until save() writes this one), and every table it could keep.
    std::vector<std::string> aTable;
    std::vector<std::string> allTables;

    virtual bool isSqlConfigured();
    // Empty on success, the reason otherwise.
    virtual std::string Connect(bool lQuiet);
    // The server needs no functions of the program: nothing to grant or create.
    void ensureGrantExecute() {}
    virtual void CreateFunctions(bool lQuiet);
    void disconnect();

    // Sends the tables' local files to the server (updateSQL() with no
    // names: every table in aTable). A table that could not be sent leaves
    // aTable again, so that save() does not record it as moved.
    virtual SqlOutcome updateSQL(bool lQuiet, const std::vector<std::string> &names);
    // Moves the tables' local files to the server for the first time
    // (TablesOnServer.h): sent only when the server holds neither a record
    // nor rows of them for the company, then recorded there and in the data
    // root. A table that was not moved leaves aTable again.
    SqlOutcome moveToServer(const std::vector<std::string> &names);
    // Refreshes the tables' local files from the server (no names: every
    // table in aTable).
    SqlOutcome updateDBF(bool lQuiet, const std::vector<std::string> &names);
    virtual SqlOutcome UpdateDBF(bool lQuiet) { return updateDBF(lQuiet, aTable); }
    // The same two transfers for a caller that must not go on when they fail
    // (a backup, a restore): the bare reason comes back, every time.
    Status filesFromServer(const std::vector<std::string> &names);
    Status filesToServer(const std::vector<std::string> &names);
    // Writes aTable to the settings file.
    virtual SqlOutcome save();
    // Creates the table on the server or adds its missing columns.
    virtual SqlOutcome StructureUpdate(const std::string &name, bool lQuiet);
    // Writes the table's server layout into "Core/ZV/Baza danych/SQL/<NAME>.sql".
    virtual SqlOutcome generateStructure(const std::string &name);
    // True when the work area named `area` holds rows of the server and the
    // tag is "SELECT".
    bool isTag(const std::string &area, const std::string &tag) const;

    // Set to false when an automatic archive failed, so that the next run
    // does not take the server's or the local copy's side blindly.
    bool forceSQL = false;
    bool forceDBF = false;

    // Runs one raw statement on the server and drops its rows.
    virtual Status execute(const std::string &statement);

private:
    // Connects; a server that cannot be reached comes back as a failure
    // under `lead`, `repeated` after the first until it answers again.
    SqlOutcome reachable(const std::string &lead);

    std::shared_ptr<SqlServer> m_server;
};

// The manager in the global `oSqlManager`; the first call makes one and
// stores it there when the global holds no manager yet.
std::shared_ptr<SqlManager> sqlManager();

// A table name the run may put into a statement: letters, digits and "_"
// only, not starting with a digit. Names from the manager's lists that fail
// this are skipped rather than sent.
bool isPlainSqlName(const std::string &name);

// Whether the table is kept on the SQL server (XDLISSQLTABLE): a server is
// configured and the table was moved there.
bool XDLISSQLTABLE(std::string_view name);

// The SQL settings of the program server's file in the program folder,
// loaded into the session's server (Opcje:sql:wczytaj). A file that cannot
// be read leaves no server configured. Returns what the user must be told
// (the file not read, a password left in clear), empty when nothing.
std::string loadSqlConfiguration();

// Writes new settings to that file and works with them from now on. When
// the tables kept on the server would be left behind (the server switched
// off, or another server, database or company), their files in the data
// root first take the server's rows and the list of kept tables is
// emptied, so the next database run moves them to the new place; when that
// fails nothing changes.
Status changeSqlSettings(SqlSettings settings);

} // namespace zv
