// The work areas of one session: numbered open tables, the current area,
// tables opened by catalogue name or by path, closing the area opened last,
// and the stack of query results. The session holds one pool; the xBase-
// style functions in Xbase.h work on the current session's pool.
#pragma once

#include "platform/db/Table.h"
#include "platform/runtime/Status.h"
#include "platform/runtime/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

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

class TablePool {
public:
    TablePool();
    ~TablePool();
    TablePool(const TablePool &) = delete;
    TablePool &operator=(const TablePool &) = delete;

    void setResolver(TableResolver resolver) { m_resolver = std::move(resolver); }
    const TableResolver &resolver() const { return m_resolver; }
    Result<TableLocation> resolve(std::string_view name, int year = 0) const;

    // Opens a table in a new area, which becomes current; returns its number.
    // A name with a folder separator is a path (".dbf" added when missing);
    // any other name goes through the resolver.
    Result<int> open(std::string_view nameOrPath, int year = 0);
    // Adopts an already open table (the query layer's results, tests).
    int adopt(std::unique_ptr<Table> table);

    // Closes the area opened last that is still open; the previously current
    // area becomes current again if it is still open.
    Status closeLast();
    Status close(int area);
    // Closes every area (the query results too). Tables held outside the
    // pool, such as the single-instance lock, stay open.
    Status closeAll();

    // The current area number, 0 when none is selected.
    int current() const { return m_current; }
    // Selects an open area (false when it is not open); 0 selects none.
    bool select(int area);
    // The table of an area (the current one for 0); nullptr when not open.
    Table *table(int area = 0) const;
    int openCount() const;

    // Why the last open() or query failed, for logs.
    const Status &lastError() const { return m_lastError; }
    void setLastError(Status s) { m_lastError = std::move(s); }

    // ---- Query results (XQL) ----
    struct QueryResult {
        int area = 0;              // the result's area
        int previousArea = 0;      // reselected when it is closed
        std::vector<int> fields;   // conditions: field index ...
        std::vector<Value> values; // ... equals this value
    };
    std::vector<QueryResult> &queries() { return m_queries; }

private:
    struct Area {
        std::unique_ptr<Table> table;
        long openedSeq = 0;
        int previous = 0; // the area current when this one was opened
    };
    std::vector<Area> m_areas; // index = area number - 1
    std::vector<QueryResult> m_queries;
    TableResolver m_resolver;
    int m_current = 0;
    long m_seq = 0;
    Status m_lastError;
};

} // namespace zv
