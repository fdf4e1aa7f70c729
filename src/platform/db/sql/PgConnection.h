// One connection to a PostgreSQL server through libpq. Statements always go
// with their values as bound parameters (text form), so no value is ever
// pasted into statement text.
#pragma once

#include "platform/os/Status.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace zv {

// A value as the server takes and gives it: text, or NULL.
using SqlValue = std::optional<std::string>;

struct PgParams {
    std::string host; // a host name, an address, or a folder holding the server's socket
    std::string port;
    std::string database;
    std::string user;
    std::string password; // empty: the server's other means (a password file, peer, certificate)
};

// The rows of one statement.
class PgRows {
public:
    PgRows() = default;
    explicit PgRows(PGresult *result);

    int rows() const;
    int columns() const;
    bool isNull(int row, int column) const;
    // The value as text ("" for NULL).
    std::string text(int row, int column) const;
    SqlValue value(int row, int column) const;
    // Rows an INSERT, UPDATE or DELETE touched.
    long affected() const;

private:
    std::shared_ptr<PGresult> m_result;
};

class PgConnection {
public:
    PgConnection() = default;
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // Connects (closing an earlier connection); when it fails, what went
    // wrong in the words of sqlStateText / sqlClientFailureText (never the
    // password). Waits at most `timeoutSeconds` for the server.
    Status open(const PgParams &params, int timeoutSeconds = 10);
    void close();
    // Open and not known to be broken.
    bool isOpen() const;

    // Runs one statement with $1..$n bound to `params`. A failure is told
    // as open() tells one, a code the texts do not name with the server's
    // own message; a connection found broken is closed.
    Result<PgRows> exec(std::string_view sql, const std::vector<SqlValue> &params = {});

private:
    PGconn *m_conn = nullptr;
};

// An identifier as statements write it: quoted and in lower case, so that
// any catalogue name (reserved words included) is safe.
std::string sqlName(std::string_view name);

} // namespace zv
