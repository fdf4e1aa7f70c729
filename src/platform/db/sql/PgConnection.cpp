#include "platform/db/sql/PgConnection.h"

#include <libpq-fe.h>

#include <cctype>
#include <cstdlib>

namespace zv {

namespace {

constexpr const char *kNoConnection = "brak połączenia z serwerem SQL";

// The server's message as one text for a message box: without the trailing
// line break, and an indented continuation line (a line break followed by a
// tab) joined to the line before it.
std::string trimmed(const char *text)
{
    std::string s;
    for (const char *c = text ? text : ""; *c; ++c) {
        if (*c == '\n' && c[1] == '\t') {
            while (c[1] == '\t')
                ++c;
            s += ' ';
        } else {
            s += *c;
        }
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    return s;
}

} // namespace

// ---- PgRows ----

PgRows::PgRows(PGresult *result) : m_result(result, PQclear) {}

int PgRows::rows() const
{
    return m_result ? PQntuples(m_result.get()) : 0;
}

int PgRows::columns() const
{
    return m_result ? PQnfields(m_result.get()) : 0;
}

bool PgRows::isNull(int row, int column) const
{
    return PQgetisnull(m_result.get(), row, column) != 0;
}

std::string PgRows::text(int row, int column) const
{
    return std::string(PQgetvalue(m_result.get(), row, column),
                       static_cast<size_t>(PQgetlength(m_result.get(), row, column)));
}

SqlValue PgRows::value(int row, int column) const
{
    if (isNull(row, column))
        return std::nullopt;
    return text(row, column);
}

long PgRows::affected() const
{
    const char *n = m_result ? PQcmdTuples(m_result.get()) : "";
    return n && *n ? std::strtol(n, nullptr, 10) : 0;
}

// ---- PgConnection ----

PgConnection::~PgConnection()
{
    close();
}

Status PgConnection::open(const PgParams &params, int timeoutSeconds)
{
    close();
    const std::string timeout = std::to_string(timeoutSeconds);
    // Keywords and values go to libpq as separate strings: nothing in a
    // setting can change the meaning of another.
    std::vector<const char *> keys, values;
    auto add = [&](const char *key, const char *value) {
        if (*value) {
            keys.push_back(key);
            values.push_back(value);
        }
    };
    add("host", params.host.c_str());
    add("port", params.port.c_str());
    add("dbname", params.database.c_str());
    add("user", params.user.c_str());
    add("password", params.password.c_str());
    add("connect_timeout", timeout.c_str());
    add("client_encoding", "UTF8");
    add("application_name", "zv");
    keys.push_back(nullptr);
    values.push_back(nullptr);
    m_conn = PQconnectdbParams(keys.data(), values.data(), 0);
    if (!m_conn)
        return Status::ioError("brak pamięci");
    if (PQstatus(m_conn) != CONNECTION_OK) {
        Status failed = Status::ioError(lastError());
        close();
        return failed;
    }
    // The server's notices ("already exists, skipping") are not errors and
    // are not shown anywhere.
    PQsetNoticeProcessor(
        m_conn, [](void *, const char *) {}, nullptr);
    return Status::ok();
}

void PgConnection::close()
{
    if (m_conn)
        PQfinish(m_conn);
    m_conn = nullptr;
}

bool PgConnection::isOpen() const
{
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

std::string PgConnection::lastError() const
{
    return m_conn ? trimmed(PQerrorMessage(m_conn)) : std::string(kNoConnection);
}

Result<PgRows> PgConnection::exec(std::string_view sql, const std::vector<SqlValue> &params)
{
    if (!m_conn)
        return Status::ioError(kNoConnection);
    std::vector<const char *> values;
    values.reserve(params.size());
    for (const SqlValue &v : params)
        values.push_back(v ? v->c_str() : nullptr);
    const std::string text(sql);
    PGresult *result = PQexecParams(m_conn, text.c_str(), static_cast<int>(values.size()), nullptr,
                                    values.data(), nullptr, nullptr, 0);
    PgRows rows(result);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return rows;
    std::string why = result ? trimmed(PQresultErrorMessage(result)) : std::string();
    if (why.empty())
        why = lastError();
    if (PQstatus(m_conn) != CONNECTION_OK)
        close();
    return Status::ioError(why);
}

std::string sqlName(std::string_view name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out + "\"";
}

} // namespace zv
