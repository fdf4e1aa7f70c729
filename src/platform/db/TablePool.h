// The work areas of one session: numbered open tables, the current area,
// tables opened by catalogue name or by path, closing the area opened last,
// and the stack of query results. The session holds one pool; the xBase-
// style functions in Xbase.h work on the current session's pool.
#pragma once

#include "platform/db/KeptTables.h"
#include "platform/db/Table.h"
#include "platform/runtime/Status.h"
#include "platform/runtime/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

class TableSource;

// Where a catalogue name lives on disk and which orders it offers.
struct TableLocation {
    std::string path;                   // without or with ".dbf"
    std::vector<std::string> indexKeys; // key expressions of orders 1..n
    bool perYear = false;               // the table lives in a year folder
};

// Turns a catalogue name ("FIRMA") into its file. `year` is 0 for the current
// accounting year's folder (per-year tables) or a year chosen by a query's
// ROK={n}. The data dictionary sets it; it may create a missing table first
// (lazy creation). NotFound when the name is not in the catalogue.
using TableResolver = std::function<Result<TableLocation>(std::string_view name, int year)>;

// Rows kept outside the data root (on an SQL server): areas open on the
// source's local copy of them, and what an area writes goes back through
// save(). Areas opened on one source share its copy.
class TableSource {
public:
    virtual ~TableSource() = default;
    // The table of a new area on the copy.
    virtual Result<std::unique_ptr<Table>> open(const OpenOptions &options) = 0;
    // Sends what the areas wrote to the copy (and flushed) since the last
    // save, all of it or nothing; the copy keeps what could not be sent.
    virtual Status save() = 0;
};

// The server behind the pool when one is configured: it keeps some of the
// catalogue's tables and answers the query layer's raw statements.
class TableServer {
public:
    virtual ~TableServer() = default;
    // Whether the catalogue table of that name is kept on the server.
    virtual bool keeps(std::string_view name) const = 0;
    // The rows of a kept table for `year` (0: the working year); `location`
    // is what the catalogue says about the table's file.
    virtual Result<std::shared_ptr<TableSource>> table(std::string_view name, int year,
                                                       const TableLocation &location) = 0;
    // Runs a raw statement with its bound values: a query gives the source
    // of its rows, any other statement runs and gives none.
    virtual Result<std::shared_ptr<TableSource>> statement(std::string_view text,
                                                           const std::vector<Value> &params) = 0;
};

class TablePool {
public:
    TablePool();
    ~TablePool();
    TablePool(const TablePool &) = delete;
    TablePool &operator=(const TablePool &) = delete;

    void setResolver(TableResolver resolver) { m_resolver = std::move(resolver); }
    // Tables the server keeps open through it; null: every table is a file.
    void setServer(std::shared_ptr<TableServer> server) { m_server = std::move(server); }
    TableServer *server() const { return m_server.get(); }
    const TableResolver &resolver() const { return m_resolver; }
    Result<TableLocation> resolve(std::string_view name, int year = 0) const;

    // Opens a table in a new area, which becomes current; returns its number.
    // A name with a folder separator is a path (".dbf" added when missing);
    // any other name goes through the resolver.
    Result<int> open(std::string_view nameOrPath, int year = 0);
    // Adopts an already open table (the query layer's results, tests).
    int adopt(std::unique_ptr<Table> table);
    // Opens a new area on a source's rows, which becomes current.
    Result<int> open(std::shared_ptr<TableSource> source, const OpenOptions &options = {});
    // The source behind an area (the current one for 0), null for a file.
    TableSource *source(int area = 0) const;
    // Hands what the area wrote to its source; nothing to do for a file.
    Status save(int area = 0);

    // Closes the area opened last that is still open; the previously current
    // area becomes current again if it is still open. An area on a source
    // saves first; the area closes even when that fails.
    Status closeLast();
    Status close(int area);
    // Opens the area's table afresh in its place (a table whose write
    // failed takes no more writes until then): what the old one held and
    // had not written is dropped, its locks go; the new one keeps the
    // order, the deleted records' visibility and the record number.
    Status reopen(int area);
    // Closes every area (the query results too) and every kept table.
    // Tables held outside the pool, such as the single-instance lock, stay
    // open.
    Status closeAll();

    // While one lives, an area closed on a table of a file keeps the table
    // open for the next opening of the same file (see KeptTables.h): for a
    // walk whose queries open the same few tables once per document. The
    // kept tables close when the last one ends.
    class KeepTablesOpen {
    public:
        explicit KeepTablesOpen(TablePool &pool) : m_pool(pool) { ++m_pool.m_keeping; }
        // The kept tables were written and unlocked when they were put
        // aside: a close that fails is recorded.
        ~KeepTablesOpen();
        KeepTablesOpen(const KeepTablesOpen &) = delete;
        KeepTablesOpen &operator=(const KeepTablesOpen &) = delete;

    private:
        TablePool &m_pool;
    };

    // A save's commit point (Table.h, invariant (2a)): syncs every table of
    // an area, and every kept one, written and not synced since, before the
    // program tells the user it saved. A table whose write failed is left
    // (the failure was told). The first error.
    Status syncWritten();

    // The current area number, 0 when none is selected.
    int current() const { return m_current; }
    // Selects an open area (false when it is not open); 0 selects none.
    bool select(int area);
    // The table of an area (the current one for 0); nullptr when not open.
    Table *table(int area = 0) const;
    int openCount() const;
    // The area opened last whose table's alias is `alias` (upper case); 0
    // when none is open.
    int areaOf(std::string_view alias) const;

    // Why the last open() or query failed, for logs.
    const Status &lastError() const { return m_lastError; }
    void setLastError(Status s) { m_lastError = std::move(s); }

    // ---- Query results (XQL) ----
    struct QueryResult {
        int area = 0;              // the result's area
        int previousArea = 0;      // reselected when it is closed
        std::vector<int> fields;   // conditions: field index ...
        std::vector<Value> values; // ... equals this value
        // The only records that may match when the table looked the
        // conditions up by value (ascending); the walk visits these alone.
        std::optional<std::vector<uint32_t>> candidates;
    };
    std::vector<QueryResult> &queries() { return m_queries; }

private:
    struct Area {
        std::unique_ptr<Table> table;
        std::shared_ptr<TableSource> source;
        long openedSeq = 0;
        int previous = 0; // the area current when this one was opened
        // Opened from this path while tables were kept open, its folder as
        // it was then: the table is kept when the area closes.
        std::string keptPath;
        std::optional<os::FileStamp> keptFolder;
    };
    Result<std::unique_ptr<Table>> openFile(const std::string &path, const OpenOptions &options,
                                            std::optional<os::FileStamp> &folder);
    std::vector<Area> m_areas; // index = area number - 1
    std::vector<QueryResult> m_queries;
    TableResolver m_resolver;
    std::shared_ptr<TableServer> m_server;
    int m_current = 0;
    long m_seq = 0;
    Status m_lastError;
    int m_keeping = 0; // live KeepTablesOpen scopes
    KeptTables m_kept;
};

} // namespace zv
