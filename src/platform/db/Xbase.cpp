#include "platform/db/Xbase.h"

#include "platform/db/QueryText.h"
#include "platform/db/TableWalk.h"

#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/SessionSerial.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Value.h"

#include "platform/runtime/CodePage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace zv {

TablePool &tablePool()
{
    // Asked for at every step of a walk: the pool found for the current
    // session is kept, so that a step costs no lookup of the session's
    // components (two locks and a hash of the type's name).
    thread_local std::uint64_t serial = 0;
    thread_local TablePool *pool = nullptr;
    if (const std::uint64_t current = sessionSerial(); current != serial || !pool) {
        pool = &session().component<TablePool>();
        serial = current;
    }
    return *pool;
}

namespace {

Table *currentTable()
{
    return tablePool().table();
}

Table &requireTable(const char *what)
{
    Table *t = currentTable();
    if (!t)
        throw RuntimeError(std::string(what) +
                           ": w bieżącym obszarze roboczym nie jest otwarta żadna tabela");
    return *t;
}

std::string upper(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A field matches when it holds the value; texts compare whole, apart from
// the blanks that pad the field, so "F1" never matches "F10".
bool matches(const Table &t, int field, const Value &wanted)
{
    const FieldDef &f = t.fields()[size_t(field)];
    switch (wanted.kind()) {
    case ValueKind::Nil: return isEmpty(t.get(field));
    case ValueKind::Text: {
        const std::string &w = wanted.asText();
        switch (f.type) {
        case FieldType::Character:
        case FieldType::Memo: return text::trimRight(t.get(field).asText()) == text::trimRight(w);
        case FieldType::Date: {
            auto d = Date::fromStored(w);
            return d && t.getDate(field) == *d;
        }
        case FieldType::Logical: return t.getLogical(field) == (w == "T" || w == "t" || w == "1");
        default: {
            auto d = Decimal::parse(w);
            return d && t.getNumber(field) == *d;
        }
        }
    }
    case ValueKind::Number:
        if (f.type == FieldType::Logical)
            return t.getLogical(field) == !wanted.asNumber().isZero();
        if (f.type == FieldType::Character) {
            auto d = Decimal::parse(text::trimRight(t.getText(field)));
            return d && *d == wanted.asNumber();
        }
        return t.getNumber(field) == wanted.asNumber();
    case ValueKind::Date: return t.getDate(field) == wanted.asDate();
    case ValueKind::Logical: return t.getLogical(field) == wanted.asLogical();
    default: return false;
    }
}

bool rowMatches(const Table &t, const TablePool::QueryResult &q)
{
    for (size_t i = 0; i < q.fields.size(); ++i)
        if (!matches(t, q.fields[i], q.values[i]))
            return false;
    return true;
}

// Conditions a table can look up by value: a text field with a text, a
// number field with a number or a text.
bool lookupable(const Table &t, int field, const Value &wanted)
{
    switch (t.fields()[size_t(field)].type) {
    case FieldType::Character: return wanted.isText();
    case FieldType::Numeric:
    case FieldType::Float: return wanted.isNumber() || wanted.isText();
    default: return false;
    }
}

// The records that may match, when the table can look the conditions up:
// a query then visits these instead of every record.
std::optional<std::vector<uint32_t>> lookUp(Table &t, const TablePool::QueryResult &q)
{
    std::vector<int> fields;
    std::vector<Value> values;
    for (size_t i = 0; i < q.fields.size(); ++i)
        if (lookupable(t, q.fields[i], q.values[i])) {
            fields.push_back(q.fields[i]);
            values.push_back(q.values[i]);
        }
    if (fields.empty())
        return std::nullopt;
    auto found = t.recordsHolding(fields, values);
    if (!found)
        return std::nullopt;
    return std::move(*found);
}

// Moves forward (from the current record, included) to the first match.
Status findMatch(Table &t, const TablePool::QueryResult &q)
{
    if (q.candidates) {
        // The first candidate from here on that is visible and matches.
        const std::vector<uint32_t> &c = *q.candidates;
        if (t.eof())
            return Status::ok();
        for (auto it = std::lower_bound(c.begin(), c.end(), t.recno()); it != c.end(); ++it) {
            if (Status s = t.goTo(*it); !s)
                return s;
            if ((t.showDeleted() || !t.isDeleted()) && rowMatches(t, q))
                return Status::ok();
        }
        return t.goTo(t.recordCount() + 1);
    }
    return walkFromHere(t, [&] { return !rowMatches(t, q); });
}

QueryStep failQuery(Status s)
{
    tablePool().setLastError(s);
    return QueryStep::failure(std::move(s));
}

// An area that did not open: a table with no file yet has no rows.
QueryStep openFailed(const Status &why)
{
    if (why.kind() == Status::Kind::NotFound)
        return QueryStep::none();
    return failQuery(why);
}

// Closes a query's area that holds no row (or whose condition failed) and
// selects the area current before; `outcome` stands unless it is a
// success and the close fails.
QueryStep dropQueryArea(int area, int previous, QueryStep outcome)
{
    TablePool &pool = tablePool();
    Status closed = pool.close(area);
    pool.select(previous);
    if (!closed && !outcome.failed())
        return failQuery(std::move(closed));
    return outcome;
}

// A raw statement goes to the SQL server; a query's rows open as the
// current area, positioned on the first.
QueryStep rawQuery(std::string_view text, const std::vector<Value> &params)
{
    TablePool &pool = tablePool();
    TableServer *server = pool.server();
    if (!server)
        return failQuery(sqlNotConfigured());
    auto source = server->statement(text, params);
    if (!source)
        return failQuery(source.status());
    if (!*source)
        return QueryStep::none(); // a statement that returns no rows
    int previous = pool.current();
    auto area = pool.open(std::move(*source));
    if (!area)
        return failQuery(area.status());
    Table &t = *pool.table(*area);
    if (Status s = t.goTop(); !s)
        return dropQueryArea(*area, previous, failQuery(std::move(s)));
    if (t.eof())
        return dropQueryArea(*area, previous, QueryStep::none());
    TablePool::QueryResult result;
    result.area = *area;
    result.previousArea = previous;
    pool.queries().push_back(std::move(result));
    return QueryStep::row();
}

} // namespace

Status sqlNotConfigured()
{
    return Status::notSupported("Serwer SQL nie jest skonfigurowany.");
}

// ---- Tables ----

int OTWORZZBIOR(std::string_view cName)
{
    TablePool &pool = tablePool();
    // "SELECT * FROM T WHERE ..." opens T positioned on its first matching
    // row, as a plain area that ZAMKNIJZBIOR closes.
    if (upper(cName.substr(0, 7)) == "SELECT ") {
        const QueryStep found = XQL(cName);
        if (found.failed())
            return -1;
        if (!found.found()) {
            pool.setLastError(Status::notFound(std::string(cName) + ": brak wierszy"));
            return -1;
        }
        int area = pool.queries().back().area;
        pool.queries().pop_back();
        return area;
    }
    auto area = pool.open(cName);
    return area ? *area : -1;
}

void ZAMKNIJZBIOR()
{
    if (Status s = tablePool().closeLast(); !s)
        throw RuntimeError(s.message());
}

void PULAZBIOROW::zamknijWszystkie()
{
    if (Status s = tablePool().closeAll(); !s)
        throw RuntimeError(s.message());
}

// ---- Records and locks ----

bool RECLOCK()
{
    Table *t = currentTable();
    return t && t->lockRecord();
}

void FORCERECLOCK()
{
    Table &t = requireTable("FORCERECLOCK");
    if (Status s = t.lockRecord(0, Table::forceWait()); !s)
        throw RuntimeError(s.message());
}

// A record released on a table kept on a server goes to the server at once,
// so other workstations see it; a refusal there is an error like a failed
// write.
void saveCurrent()
{
    if (Status s = tablePool().save(); !s)
        throw RuntimeError(s.message());
}

void RECUNLOCK()
{
    Table *t = currentTable();
    if (!t)
        return;
    if (Status s = t->unlockRecord(); !s)
        throw RuntimeError(s.message());
    saveCurrent();
}

bool RECAPPEND(bool lLock)
{
    Table *t = currentTable();
    if (!t)
        return false;
    if (Status s = t->append(); !s) {
        tablePool().setLastError(s);
        return false;
    }
    if (!lLock && !t->canWrite()) {
        if (Status s = t->unlockRecord(); !s)
            throw RuntimeError(s.message());
        saveCurrent();
    }
    return true;
}

void USUNREKORD()
{
    Table &t = requireTable("USUNREKORD");
    if (t.eof())
        return;
    bool hadLock = t.isLocked(t.recno());
    if (!hadLock)
        if (Status s = t.lockRecord(0, Table::forceWait()); !s)
            throw RuntimeError(s.message());
    Status s = t.setDeleted(true);
    if (s)
        s = hadLock ? t.flush() : t.unlockRecord();
    if (!s)
        throw RuntimeError(s.message());
    if (!hadLock)
        saveCurrent();
}

void FORCEFILELOCK()
{
    Table &t = requireTable("FORCEFILELOCK");
    if (Status s = t.lockFile(Table::forceWait()); !s)
        throw RuntimeError(s.message());
}

void FILEUNLOCK()
{
    Table *t = currentTable();
    if (!t)
        return;
    if (Status s = t->unlockFile(); !s)
        throw RuntimeError(s.message());
    saveCurrent();
}

// ---- Queries ----

QueryStep XQL(std::string_view cText, const std::vector<Value> &params)
{
    TablePool &pool = tablePool();
    pool.setLastError(Status::ok());
    if (!cText.empty() && cText.front() == '#')
        return rawQuery(cText.substr(1), params);
    auto query = parseQuery(cText, params);
    if (!query)
        return failQuery(query.status());

    // ROK={n} picks the year folder of a per-year table.
    auto location = pool.resolve(query->table);
    bool perYear = location && location->perYear;
    int year = perYear ? queryYear(*query) : 0;
    int previous = pool.current();
    auto area = pool.open(query->table, year);
    if (!area)
        return openFailed(area.status());
    Table &t = *pool.table(*area);
    TablePool::QueryResult result;
    result.area = *area;
    result.previousArea = previous;
    for (auto &c : query->conditions) {
        int field = t.fieldIndex(c.field);
        if (field < 0) {
            if (perYear && c.field == "ROK")
                continue; // the folder already chose the year
            Status missing =
                Status::invalidArgument(missingField(t.alias(), c.field) + " potrzebnego w zapytaniu");
            return dropQueryArea(*area, previous, failQuery(std::move(missing)));
        }
        result.fields.push_back(field);
        result.values.push_back(std::move(c.value));
    }
    result.candidates = lookUp(t, result);
    // The table just opened stands on its first record.
    if (Status s = findMatch(t, result); !s)
        return dropQueryArea(*area, previous, failQuery(std::move(s)));
    if (t.eof())
        return dropQueryArea(*area, previous, QueryStep::none());
    int resultArea = result.area;
    pool.queries().push_back(std::move(result));
    pool.select(resultArea);
    return QueryStep::row();
}

QueryStep XQLNEXT()
{
    TablePool &pool = tablePool();
    if (pool.queries().empty())
        return QueryStep::none();
    const TablePool::QueryResult &q = pool.queries().back();
    Table *t = pool.table(q.area);
    if (!t || t->eof())
        return QueryStep::none();
    pool.select(q.area);
    Status s = t->skip();
    if (s)
        s = findMatch(*t, q);
    if (!s)
        return failQuery(std::move(s));
    return t->eof() ? QueryStep::none() : QueryStep::row();
}

Status closeQuery()
{
    TablePool &pool = tablePool();
    if (pool.queries().empty())
        return Status::ok();
    TablePool::QueryResult q = pool.queries().back();
    pool.queries().pop_back();
    Status s = pool.close(q.area);
    pool.select(pool.table(q.previousArea) ? q.previousArea : 0);
    return s;
}

void XQLCLOSE()
{
    if (Status s = closeQuery(); !s)
        throw RuntimeError(s.message());
}

QueryStep XQLEXISTS(std::string_view cText, const std::vector<Value> &params)
{
    const QueryStep found = XQL(cText, params);
    if (found.failed() || !found.found())
        return found;
    if (Status closed = closeQuery(); !closed)
        return failQuery(std::move(closed));
    return found;
}

std::string XQLPARSE(std::string_view cText, const std::vector<Value> &params)
{
    std::string out;
    for (size_t i = 0; i < cText.size(); ++i) {
        if (cText[i] == '{' && i + 2 < cText.size() && cText[i + 1] >= '1' && cText[i + 1] <= '4' &&
            cText[i + 2] == '}') {
            size_t n = size_t(cText[i + 1] - '0');
            Value v = n <= params.size() ? params[n - 1] : Value();
            switch (v.kind()) {
            case ValueKind::Text: {
                out += '\'';
                for (char c : v.asText()) {
                    if (c == '\'')
                        out += '\'';
                    out += c;
                }
                out += '\'';
                break;
            }
            case ValueKind::Number: out += v.asNumber().toString(); break;
            case ValueKind::Date: out += "'" + v.asDate().toStored() + "'"; break;
            case ValueKind::Logical: out += v.asLogical() ? "TRUE" : "FALSE"; break;
            default: out += "NULL"; break;
            }
            i += 2;
            continue;
        }
        out += cText[i];
    }
    return out;
}

uint32_t XQLRECNO()
{
    TablePool &pool = tablePool();
    if (pool.queries().empty())
        return 0;
    Table *t = pool.table(pool.queries().back().area);
    return t && !t->eof() ? t->recno() : 0;
}

// ---- Record walker ----

ENUMERATORREKORDOW::ENUMERATORREKORDOW(std::string cTable, int nOrder)
    : m_table(std::move(cTable)), m_order(nOrder)
{}

ENUMERATORREKORDOW::~ENUMERATORREKORDOW()
{
    // Left by an error, whose report goes on up: the area goes with it, and
    // a close that fails as well is recorded beside it.
    if (m_area != 0)
        if (Status closed = tablePool().close(m_area); !closed)
            reportDroppedFailure(closed);
}

Status ENUMERATORREKORDOW::Otworz()
{
    TablePool &pool = tablePool();
    m_previousArea = pool.current();
    m_started = false;
    auto area = pool.open(m_table);
    if (!area)
        return area.status().kind() == Status::Kind::NotFound ? Status::ok() : area.status();
    m_area = *area;
    if (m_order > 0)
        if (Status ordered = pool.table(m_area)->setOrder(m_order); !ordered) {
            // The order's failure is the result; a close that fails too is recorded.
            reportDroppedFailure(Zamknij());
            return ordered;
        }
    return Status::ok();
}

QueryStep ENUMERATORREKORDOW::Nastepny()
{
    if (m_area == 0 || (m_cancel && m_cancel->load()))
        return QueryStep::none();
    TablePool &pool = tablePool();
    Table *t = pool.table(m_area);
    if (!t)
        return QueryStep::none();
    pool.select(m_area);
    Status s;
    const bool first = !m_started;
    const std::uint32_t at = t->recno();
    if (first) {
        m_started = true;
        if (!Seek.empty() && t->order() > 0) {
            auto found = t->seek(Seek, Table::SeekMode::Prefix);
            s = found.isOk() ? Status::ok() : found.status();
        } else {
            s = t->goTop();
        }
    } else {
        s = t->skip();
    }
    if (s && !first && !t->eof() && t->recno() == at)
        s = walk_detail::stuck(t->path(), at, walk_detail::Direction::Forward);
    if (!s) {
        pool.setLastError(s);
        return QueryStep::failure(std::move(s));
    }
    if (t->eof())
        return QueryStep::none();
    if (!Seek.empty() && t->order() > 0) {
        Encoded prefix = encode(Seek, t->codePage());
        if (t->currentKey().compare(0, prefix.bytes.size(), prefix.bytes) != 0)
            return QueryStep::none();
    }
    return QueryStep::row();
}

QueryStep ENUMERATORREKORDOW::Poprzedni()
{
    Table *t = m_area ? tablePool().table(m_area) : nullptr;
    if (!t)
        return QueryStep::none();
    const std::uint32_t at = t->recno();
    if (Status s = t->skip(-1); !s)
        return QueryStep::failure(std::move(s));
    if (t->bof())
        return QueryStep::none();
    if (t->recno() == at)
        return QueryStep::failure(walk_detail::stuck(t->path(), at, walk_detail::Direction::Backward));
    return QueryStep::row();
}

Status ENUMERATORREKORDOW::Zamknij()
{
    if (m_area == 0)
        return Status::ok();
    TablePool &pool = tablePool();
    Status closed = pool.close(m_area);
    m_area = 0;
    pool.select(pool.table(m_previousArea) ? m_previousArea : 0);
    return closed;
}

} // namespace zv
