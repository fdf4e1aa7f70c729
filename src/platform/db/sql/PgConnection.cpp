#include "platform/db/sql/PgConnection.h"

#include "platform/db/sql/SqlErrorText.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace zv {

namespace {

constexpr const char *kNoConnection = "brak połączenia z serwerem SQL";

bool isStateCharacter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

// The SQLSTATE code of the server's refusal in the message of a failed
// connection whose messages are told as codes only (PQERRORS_SQLSTATE: a
// line ending ":  28P01"); the last one when several addresses were tried,
// "" when the server said nothing.
std::string refusalCode(std::string_view message)
{
    std::string code;
    size_t start = 0;
    while (start < message.size()) {
        size_t end = message.find('\n', start);
        if (end == std::string_view::npos)
            end = message.size();
        const std::string_view line = message.substr(start, end - start);
        if (line.size() >= 8 && line.substr(line.size() - 8, 3) == ":  " &&
            std::all_of(line.end() - 5, line.end(), isStateCharacter))
            code = line.substr(line.size() - 5);
        start = end + 1;
    }
    return code;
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
    add("client_encoding", "UTF8");
    add("application_name", "zv");
    keys.push_back(nullptr);
    values.push_back(nullptr);
    m_conn = PQconnectStartParams(keys.data(), values.data(), 0);
    if (!m_conn)
        return Status::ioError(sqlClientFailureText(SqlClientFailure::OutOfMemory));
    // The server's refusal is wanted as its code, which says what happened
    // whatever language the server speaks; the program tells it in words.
    PQsetErrorVerbosity(m_conn, PQERRORS_SQLSTATE);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    bool timedOut = false;
    PostgresPollingStatusType polled = PGRES_POLLING_WRITING;
    while (PQstatus(m_conn) != CONNECTION_BAD && polled != PGRES_POLLING_OK &&
           polled != PGRES_POLLING_FAILED) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        if (const int socket = PQsocket(m_conn); socket >= 0) {
            pollfd waiting{socket, short(polled == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
            const int ready = ::poll(&waiting, 1, static_cast<int>(std::min<long long>(left, 1000)));
            if (ready == 0 || (ready < 0 && errno == EINTR))
                continue;
        }
        polled = PQconnectPoll(m_conn);
    }
    if (polled != PGRES_POLLING_OK || PQstatus(m_conn) != CONNECTION_OK) {
        std::string why;
        if (const std::string code = refusalCode(PQerrorMessage(m_conn)); !code.empty())
            why = sqlStateText(code);
        else if (timedOut)
            why = sqlClientFailureText(SqlClientFailure::TimedOut);
        else if (PQconnectionNeedsPassword(m_conn))
            why = sqlClientFailureText(SqlClientFailure::NoPassword);
        else
            why = sqlClientFailureText(SqlClientFailure::CannotConnect);
        close();
        return Status::ioError(why);
    }
    PQsetErrorVerbosity(m_conn, PQERRORS_DEFAULT);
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
    const char *code = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char *message = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const bool lost = PQstatus(m_conn) != CONNECTION_OK;
    std::string why;
    if (code && *code)
        why = sqlStateText(code, message ? message : "");
    else
        why =
            sqlClientFailureText(lost ? SqlClientFailure::ConnectionLost : SqlClientFailure::StatementFailed);
    if (lost)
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
