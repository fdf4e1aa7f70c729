// Rows of a table kept on the SQL server, as work areas use them: a local
// copy in a table file of this process's temporary folder, filled from the
// server and sent back row by row.
//
// refresh() reads the rows the scope selects and brings the copy up to date:
// rows the server changed are rewritten, new ones appended, vanished ones
// marked deleted; a row this process changed and has not sent yet is left
// for save(). save() sends every row changed, appended or deleted in the
// copy since it was last in step with the server, in one transaction: all
// of them or none. A row is only changed on the server when it still is as
// this copy last saw it; otherwise the whole save is refused as a conflict.
// A save that fails for any reason (a conflict, a lost connection) leaves
// the server as it was and drops its changes from the copy, which takes the
// server's rows again: nothing counts as saved that the server does not hold.
#pragma once

#include "platform/db/TablePool.h"
#include "platform/db/sql/PgConnection.h"
#include "platform/db/sql/SqlSchema.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zv {

class SqlServer;

class ServerTable : public TableSource {
public:
    // Which rows: `condition` (with $1..$n bound to `params`) in `order`
    // (empty: by ID). Rows appended to the copy go to `company` and, for a
    // per-year table, `year`.
    struct Scope {
        std::string condition;
        std::vector<SqlValue> params;
        std::string order;
        int company = 0;
        int year = 0;
    };

    // The copy lives in `folder` (made and removed by the object).
    ServerTable(std::shared_ptr<SqlServer> server, const ServerSchema &schema, Scope scope,
                std::string folder);
    ~ServerTable() override;
    ServerTable(const ServerTable &) = delete;
    ServerTable &operator=(const ServerTable &) = delete;

    Status refresh();
    Result<std::unique_ptr<Table>> open(const OpenOptions &options) override;
    Status save() override;

    const std::string &path() const { return m_path; }

private:
    // What the server held of a record when the copy was last in step.
    struct Row {
        int64_t id = 0;    // 0: not on the server yet; -1: gone from it
        std::string bytes; // the record as stored then
        std::string fingerprint;
    };
    enum class Sent { Nothing, Updated, Inserted, Deleted };

    Status create();
    Row *row(uint32_t recno);
    std::string selectStatement() const;
    Status write(Table &t, const PgRows &rows, int r);
    Result<Sent> send(Table &reader, uint32_t recno, const Row &was, Row &now);
    Status writeBack(const std::vector<uint32_t> &inserted);

    std::shared_ptr<SqlServer> m_server;
    const ServerSchema &m_schema;
    Scope m_scope;
    std::string m_folder;
    std::string m_path; // without extension
    bool m_created = false;
    std::vector<Row> m_rows; // by record number - 1
};

} // namespace zv
