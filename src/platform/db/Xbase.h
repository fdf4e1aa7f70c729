// The table functions the program calls by their runtime names, on the work
// areas of the current session's pool: opening and closing tables, record
// and file locks, append and delete, queries and the record walker (the
// network sections are in SekcjaSieciowa.h, the walk over a query's rows in
// QueryWalk.h).
//
// Queries read "FROM T WHERE F={1} AND G={2}" (an optional "SELECT * "
// before FROM; conditions are a field, "=" and a placeholder {1}..{4} or a
// literal: 'text' with '' for an apostrophe, a number, a date as
// 'YYYYMMDD'); placeholders are bound as values and never pasted into the
// text. For a per-year table, ROK={n} chooses the year's folder (and filters
// on a ROK field when the table has one). A text beginning with "#" goes to
// the SQL manager.
#pragma once

#include "platform/db/QueryStep.h"
#include "platform/db/TablePool.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

class Value;

// The pool of the current session (a session component).
TablePool &tablePool();

// ---- Tables ----
// By catalogue name, by a path without extension, or by a query text
// beginning with "SELECT " (the table positioned on its first matching row);
// a new current area, -1 on failure (tablePool().lastError() says why).
int OTWORZZBIOR(std::string_view cName);
// Closes the area opened last.
void ZAMKNIJZBIOR();

class PULAZBIOROW {
public:
    static void zamknijWszystkie();
};

// ---- Records and locks, on the current area ----
// True when the current record is locked (again, if already ours).
bool RECLOCK();
// Waits up to Table::forceWait(); a lock still refused then is a
// RuntimeError, so no write goes ahead unlocked.
void FORCERECLOCK();
void RECUNLOCK();
// With true: a blank record, current and locked. False when it failed.
bool RECAPPEND(bool lLock = true);
// Marks the current record deleted (under its lock, taken if needed).
void USUNREKORD();
void FORCEFILELOCK();
void FILEUNLOCK();

// ---- Queries ----
// A row found opens the query: its area is current on the first row until
// XQLCLOSE. No row and a failure leave nothing open. A table that has no
// file yet holds no rows; one that is there and does not open is a failure.
QueryStep XQL(std::string_view cText, const std::vector<Value> &params = {});
// The next row of the query opened last; no row at its end (it stays open).
QueryStep XQLNEXT();
// Closes the query opened last; a close that fails is a RuntimeError.
void XQLCLOSE();
// The same, the failure returned (a clean-up that keeps an earlier error).
Status closeQuery();
// Whether XQL would find a row; nothing stays open.
QueryStep XQLEXISTS(std::string_view cText, const std::vector<Value> &params = {});
// The condition text with the placeholders replaced by literals that our own
// parser reads back as the same values.
std::string XQLPARSE(std::string_view cText, const std::vector<Value> &params = {});
// The record number of the current query row; 0 when none.
uint32_t XQLRECNO();

// The answer of the SQL manager until an SQL server back-end exists.
Status sqlNotConfigured();

// ---- Record walker ----
// Walks a table by catalogue name in its own area: from the first record,
// or, with Seek set, the records whose key in order nOrder begins with Seek.
class ENUMERATORREKORDOW {
public:
    explicit ENUMERATORREKORDOW(std::string cTable, int nOrder = 0);
    ~ENUMERATORREKORDOW();

    std::string SQL;  // for an SQL back-end; unused on table files
    std::string Seek; // key prefix (UTF-8)

    // Stops the walk when the signal is set.
    void ustawAnuluj(const std::atomic<bool> *oSignal) { m_cancel = oSignal; }
    // A table that has no file yet opens empty; the reason of any other
    // failure is the result.
    Status Otworz();
    // Moves to the next record (the first on the first call): a row, no
    // row at the end or when cancelled, or the failure of the step.
    QueryStep Nastepny();
    // One record back inside the walk; no row before the first.
    QueryStep Poprzedni();
    // Closes the walk's area; the failure of the close is the result.
    Status Zamknij();
    int area() const { return m_area; }

private:
    std::string m_table;
    int m_order = 0;
    int m_area = 0;
    int m_previousArea = 0;
    bool m_started = false;
    const std::atomic<bool> *m_cancel = nullptr;
};

} // namespace zv
