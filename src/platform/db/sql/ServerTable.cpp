#include "platform/db/sql/ServerTable.h"

#include "platform/db/sql/SqlServer.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/RuntimeError.h"

#include <cstdlib>
#include <map>

namespace zv {

namespace {

constexpr int kFirstField = 2; // the selected columns after the ID and the fingerprint

Result<std::string> recordAt(Table &t, uint32_t recno)
{
    auto bytes = t.recordBytes(recno);
    if (!bytes)
        return bytes.status();
    return std::string(reinterpret_cast<const char *>(*bytes), t.header().recordLength);
}

// Releases the current record once `written` was done to it, and gives its
// stored bytes.
Result<std::string> release(Table &t, const Status &written)
{
    const uint32_t r = t.recno();
    Status released = t.unlockRecord();
    if (!written || !released)
        return written ? released : written;
    return recordAt(t, r);
}

bool isDeleted(const std::string &bytes)
{
    return !bytes.empty() && bytes[0] == '*';
}

Status conflict(const ServerSchema &schema)
{
    return Status::busy(
        "Wiersz tabeli " + schema.table().name +
        " został w międzyczasie zmieniony lub usunięty na serwerze SQL przez innego "
        "użytkownika. Zmiany nie zostały zapisane, a w programie widać teraz dane z serwera.");
}

} // namespace

ServerTable::ServerTable(std::shared_ptr<SqlServer> server, const ServerSchema &schema, Scope scope,
                         std::string folder)
    : m_server(std::move(server)), m_schema(schema), m_scope(std::move(scope)), m_folder(std::move(folder)),
      m_path(os::joinPath(m_folder, schema.table().name))
{}

ServerTable::~ServerTable()
{
    // The copy of the server's rows goes with the table; what does not go is
    // recorded.
    Status removed;
    if (auto entries = os::listFolder(m_folder))
        for (const auto &e : *entries)
            removed = keepFirst(std::move(removed), os::removeFile(os::joinPath(m_folder, e.name)));
    reportDroppedFailure(keepFirst(std::move(removed), os::removeFolder(m_folder)));
}

Status ServerTable::create()
{
    if (Status s = os::makeFolders(m_folder); !s)
        return s;
    auto created = Table::create(m_path, m_schema.table().fields);
    if (!created)
        return created.status();
    if (Status s = (*created)->close(); !s)
        return s;
    m_created = true;
    return Status::ok();
}

ServerTable::Row *ServerTable::row(uint32_t recno)
{
    return recno >= 1 && recno <= m_rows.size() ? &m_rows[recno - 1] : nullptr;
}

std::string ServerTable::selectStatement() const
{
    std::string sql = "SELECT t.\"id\", md5(t::text)";
    const FieldList &fields = m_schema.table().fields;
    for (size_t i = 0; i < fields.size(); ++i)
        sql += ", t." + sqlName(m_schema.column(int(i)));
    sql += " FROM " + m_schema.name() + " AS t";
    if (!m_scope.condition.empty())
        sql += " WHERE " + m_scope.condition;
    sql += " ORDER BY " + (m_scope.order.empty() ? std::string() : m_scope.order + ", ") + "t.\"id\"";
    return sql;
}

Status ServerTable::write(Table &t, const PgRows &rows, int r)
{
    const FieldList &fields = m_schema.table().fields;
    for (size_t i = 0; i < fields.size(); ++i) {
        auto value = fromServer(fields[i], rows.value(r, kFirstField + int(i)));
        if (!value)
            return value.status();
        if (Status s = t.set(int(i), *value); !s)
            return s;
    }
    return Status::ok();
}

Status ServerTable::refresh()
{
    if (!m_created)
        if (Status s = create(); !s)
            return s;
    auto rows = m_server->exec(selectStatement(), m_scope.params);
    if (!rows)
        return rows.status();
    auto opened = Table::open(m_path);
    if (!opened)
        return opened.status();
    Table &t = **opened;
    t.setShowDeleted(true);
    // The rows new to the copy pay one sync, not one each, unless an area
    // holds a record of the copy right now.
    if (Status s = t.beginAppendRun(std::chrono::milliseconds{0}); !s && s.kind() != Status::Kind::Busy)
        return s;

    std::map<int64_t, uint32_t> byId;
    for (uint32_t r = 1; r <= m_rows.size(); ++r)
        if (m_rows[r - 1].id > 0)
            byId[m_rows[r - 1].id] = r;
    std::vector<bool> seen(m_rows.size(), false);

    for (int i = 0; i < rows->rows(); ++i) {
        const int64_t id = std::strtoll(rows->text(i, 0).c_str(), nullptr, 10);
        const std::string fingerprint = rows->text(i, 1);
        auto found = byId.find(id);
        if (found != byId.end()) {
            const uint32_t r = found->second;
            seen[r - 1] = true;
            Row &was = m_rows[r - 1];
            if (was.fingerprint == fingerprint)
                continue;
            auto current = recordAt(t, r);
            if (!current)
                return current.status();
            // Changed here too: the save decides, as a conflict.
            if (*current != was.bytes)
                continue;
            if (!t.goTo(r) || !t.lockRecord())
                continue; // an area is writing it; the next refresh catches up
            auto now = release(t, write(t, *rows, i));
            if (!now)
                return now.status();
            was = {id, *now, fingerprint};
            continue;
        }
        if (Status s = t.append(); !s)
            return s;
        const uint32_t r = t.recno();
        auto now = release(t, write(t, *rows, i));
        if (!now)
            return now.status();
        m_rows.resize(r - 1); // records appended here and not sent yet keep empty rows
        m_rows.push_back({id, *now, fingerprint});
    }

    // Rows gone from the server (or out of the scope) go from the copy too,
    // without a word to the server.
    for (uint32_t r = 1; r <= seen.size(); ++r) {
        Row &was = m_rows[r - 1];
        if (seen[r - 1] || was.id <= 0)
            continue;
        auto current = recordAt(t, r);
        if (!current)
            return current.status();
        if (*current != was.bytes || !t.goTo(r) || !t.lockRecord())
            continue;
        auto now = release(t, t.setDeleted(true));
        if (!now)
            return now.status();
        was = {-1, *now, std::string()};
    }
    return t.close();
}

Result<std::unique_ptr<Table>> ServerTable::open(const OpenOptions &options)
{
    if (!m_created)
        if (Status s = refresh(); !s)
            return s;
    return Table::open(m_path, options);
}

Result<ServerTable::Sent> ServerTable::send(Table &reader, uint32_t recno, const Row &was, Row &now)
{
    const FieldList &fields = m_schema.table().fields;
    const bool deleted = isDeleted(now.bytes);
    if (was.id > 0 && deleted) {
        auto done = m_server->exec("DELETE FROM " + m_schema.name() +
                                       " AS t WHERE t.\"id\" = $1 AND md5(t::text) = $2",
                                   {std::to_string(was.id), was.fingerprint});
        if (!done)
            return done.status();
        if (done->affected() == 0)
            return conflict(m_schema);
        now.id = -1;
        return Sent::Deleted;
    }

    if (Status s = reader.goTo(recno); !s)
        return s;
    std::vector<SqlValue> values;
    std::vector<std::string> columns;
    try {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (!m_schema.writable(int(i)))
                continue;
            columns.push_back(sqlName(m_schema.column(int(i))));
            values.push_back(toServer(fields[i], reader.get(int(i))));
        }
    } catch (const RuntimeError &e) {
        return Status::ioError(e.what());
    }

    if (was.id > 0) {
        std::vector<SqlValue> params = {std::to_string(was.id), was.fingerprint};
        std::string sql = "UPDATE " + m_schema.name() + " AS t SET ";
        for (size_t i = 0; i < columns.size(); ++i) {
            sql += (i ? ", " : "") + columns[i] + " = $" + std::to_string(params.size() + 1);
            params.push_back(values[i]);
        }
        if (columns.empty())
            sql += "\"id\" = t.\"id\"";
        sql += " WHERE t.\"id\" = $1 AND md5(t::text) = $2 RETURNING md5(t::text)";
        auto done = m_server->exec(sql, params);
        if (!done)
            return done.status();
        if (done->rows() == 0)
            return conflict(m_schema);
        now.id = was.id;
        now.fingerprint = done->text(0, 0);
        return Sent::Updated;
    }

    std::vector<SqlValue> params = {std::to_string(m_scope.company)};
    std::string names = "\"firma_id\"";
    if (m_schema.perYear()) {
        names += ", \"rok\"";
        params.push_back(std::to_string(m_scope.year));
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        names += ", " + columns[i];
        params.push_back(values[i]);
    }
    std::string placeholders;
    for (size_t i = 1; i <= params.size(); ++i)
        placeholders += (i > 1 ? ", $" : "$") + std::to_string(i);
    auto done = m_server->exec("INSERT INTO " + m_schema.name() + " AS t (" + names + ") VALUES (" +
                                   placeholders + ") RETURNING t.\"id\", md5(t::text)",
                               params);
    if (!done)
        return done.status();
    now.id = std::strtoll(done->text(0, 0).c_str(), nullptr, 10);
    now.fingerprint = done->text(0, 1);
    return Sent::Inserted;
}

Status ServerTable::save()
{
    if (!m_created)
        return Status::ok();
    OpenOptions readOnly;
    readOnly.readOnly = true;
    auto opened = Table::open(m_path, readOnly);
    if (!opened)
        return opened.status();
    Table &reader = **opened;
    reader.setShowDeleted(true);
    const uint32_t count = reader.recordCount();
    if (m_rows.size() < count)
        m_rows.resize(count);

    // What changed since the copy was last in step with the server.
    std::vector<std::pair<uint32_t, std::string>> changed;
    for (uint32_t r = 1; r <= count; ++r) {
        auto current = recordAt(reader, r);
        if (!current)
            return current.status();
        Row &was = m_rows[r - 1];
        if (*current == was.bytes)
            continue;
        // Gone from the server, or never there and deleted here: nothing to send.
        if (was.id < 0 || (was.id == 0 && isDeleted(*current)))
            was.bytes = *current;
        else
            changed.emplace_back(r, std::move(*current));
    }
    if (changed.empty())
        return reader.close();

    std::vector<std::pair<uint32_t, Row>> done;
    std::vector<uint32_t> inserted;
    Status s = m_server->begin();
    for (size_t i = 0; s && i < changed.size(); ++i) {
        const auto &[r, bytes] = changed[i];
        Row now{0, bytes, std::string()};
        auto sent = send(reader, r, m_rows[r - 1], now);
        if (!sent) {
            s = sent.status();
            break;
        }
        if (*sent == Sent::Inserted)
            inserted.push_back(r);
        done.emplace_back(r, now);
    }
    if (s)
        s = m_server->commit();
    if (!s) {
        // Nothing was saved: the changes are dropped from the copy too, which
        // takes the server's rows (at once when the server answers, else at
        // the next refresh); a new row is never sent.
        s = keepFirst(std::move(s), m_server->rollback());
        for (const auto &[r, bytes] : changed) {
            m_rows[r - 1].bytes = bytes;
            m_rows[r - 1].fingerprint.clear();
        }
        // The server's rows, read again now when it answers (else at the
        // next refresh): what fails here is told with the failure.
        s = keepFirst(std::move(s), reader.close());
        s = keepFirst(std::move(s), refresh());
        if (s.kind() == Status::Kind::Busy)
            return s;
        return Status::ioError("Zmiany w tabeli " + m_schema.table().name +
                               " nie zostały zapisane na serwerze SQL: " + s.message());
    }
    for (auto &[r, now] : done)
        m_rows[r - 1] = now;
    if (Status closed = reader.close(); !closed)
        return closed;
    return writeBack(inserted);
}

// The identity the server gave a new row, and its year, go into the copy's
// own ID and ROK fields when the table has them.
Status ServerTable::writeBack(const std::vector<uint32_t> &inserted)
{
    const int idField = m_schema.idField();
    const int yearField = m_schema.yearField();
    if (inserted.empty() || (idField < 0 && yearField < 0))
        return Status::ok();
    auto opened = Table::open(m_path);
    if (!opened)
        return opened.status();
    Table &t = **opened;
    t.setShowDeleted(true);
    for (uint32_t r : inserted) {
        if (!t.goTo(r) || !t.lockRecord())
            continue; // an area holds it; the field catches up later
        Row &was = m_rows[r - 1];
        Status s =
            idField >= 0 ? t.setNumber(idField, Decimal(static_cast<long long>(was.id))) : Status::ok();
        if (s && yearField >= 0)
            s = t.setNumber(yearField, Decimal(static_cast<long long>(m_scope.year)));
        auto now = release(t, s);
        if (!now)
            return now.status();
        was.bytes = *now;
    }
    return t.close();
}

} // namespace zv
