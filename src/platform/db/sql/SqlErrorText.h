// Polish texts for the failures of the SQL server and of its client library,
// shown to the user in place of their own English messages. Every failed
// connection and statement of the SQL layer takes its text from here.
#pragma once

#include <string>
#include <string_view>

namespace zv {

// A failure the server gave no code for: the client library's own.
enum class SqlClientFailure {
    CannotConnect,   // no server by that name and port, or it refused the connection
    TimedOut,        // the server did not answer within the wait
    NoPassword,      // the server asks for a password and none is set
    ConnectionLost,  // the connection broke off during a statement
    StatementFailed, // a statement failed on this computer's side
    OutOfMemory,
};
std::string sqlClientFailureText(SqlClientFailure failure);

// A SQLSTATE code the server gave: the failures a user meets (a wrong
// password, no such database, no rights, a duplicate key, a broken
// connection, a busy or full server) in words. Any other is a general
// sentence with the code and, where the server gave one, its own message
// after it in parentheses.
std::string sqlStateText(std::string_view sqlState, std::string_view serverMessage = {});

} // namespace zv
