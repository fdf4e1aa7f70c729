// The record that a company's tables were moved from the table files of a
// data root to the SQL server. It is kept in two places, so that no later
// move sends a data root's files over the rows the server holds, whatever
// program folder or settings file it is run with:
//
//   (1) the data root's file kFile, written once the server took the
//       tables: where they went (server, port, database, company) and which
//       tables went, as the settings file's keys name them. It belongs to
//       the place, not to its data: no archive packs it and a restore keeps
//       it (see FileMasks.h and BackDown);
//   (2) the server's table kServerTable, a row per company and table,
//       written in the move's own transaction.
//
// A move finds either and sends nothing. Switching the server off (or to
// another one) brings the files up to date from it and forgets the move. A start finds (1) naming tables
// its own settings do not list and stops: it would work on files that are
// only copies while the others work on the server.
#pragma once

#include "platform/db/sql/SqlSettings.h"
#include "platform/os/Status.h"

#include <optional>
#include <string>
#include <vector>

namespace zv {

class SqlServer;

struct TablesOnServer {
    inline static constexpr const char *kFile = "TabeleSQL.ini";
    inline static constexpr const char *kServerTable = "przeniesione_tabele";

    std::string host;
    std::string port;
    std::string database;
    int company = 0;
    std::vector<std::string> tables; // upper-case catalogue names

    // The record of the data root, nothing when it holds none; a file that
    // cannot be read is an error (it may hold one).
    static Result<std::optional<TablesOnServer>> read(const std::string &dataRoot);
    // The server of these settings gets `tables` added to the record of the
    // data root (a record of another database or company is replaced).
    static Status add(const std::string &dataRoot, const SqlSettings &settings,
                      const std::vector<std::string> &tables);

    // The program goes on with the tables' files instead of the server
    // (their files took the server's rows): the record of both places
    // forgets them, so that a later move may send the files again.
    static Status forget(SqlServer &server, const std::string &dataRoot,
                         const std::vector<std::string> &tables);

    // Whether these settings work with the server and name the record's
    // database and company. The server's name is not compared: workstations
    // may name one server differently (its name, its address).
    bool sameDatabase(const SqlSettings &settings) const;
    // The record's tables the settings do not list.
    std::vector<std::string> missingFrom(const SqlSettings &settings) const;
    // "Serwer=..., Port=..., Baza=..., Firma=...": where the tables are.
    std::string where() const;
};

// Moves the tables' files of the data root to the server in one transaction
// that first looks at the server's record: a table recorded as moved for the
// company stops the move before anything is sent, and those tables come
// back (nothing was moved then). Otherwise the tables are sent and
// recorded, and the result is empty.
Result<std::vector<std::string>>
moveTablesToServerOnce(SqlServer &server, const std::vector<std::string> &names, const std::string &dataRoot);

} // namespace zv
