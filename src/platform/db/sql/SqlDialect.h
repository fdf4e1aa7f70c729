// Raw statements ("#SELECT ...") as the program and the modules write them,
// read into statements for the PostgreSQL server. They come in another
// server's dialect; what is understood:
//
//   SELECT * FROM t [hints] [WHERE cond] [ORDER BY col [ASC|DESC], ...]
//   UPDATE t [hints] SET col = value, ... [WHERE cond]
//   DELETE FROM t [hints] [WHERE cond]
//
//   hints   WITH (INDEX(0)), WITH (NOLOCK) and the like: left out, the
//           server plans its own access
//   cond    col op value | col IS [NOT] NULL | NOT cond | (cond) joined by
//           AND / OR; op is = <> != < <= > >=
//   value   a number, 'text' ('' for an apostrophe), {1}..{4}, NULL
//   col     a name or a [bracketed] name (INDEX, a reserved word elsewhere)
//
// Table and column names must be those the server keeps; every value,
// literal or placeholder, becomes a bound parameter, so nothing in a
// statement's text or values can change what it does. Anything else is
// refused with a message saying what was not understood.
//
// Rows belong to companies: a statement whose condition does not name
// FIRMA_ID is limited to this company's rows by the caller.
#pragma once

#include "platform/db/sql/PgConnection.h"
#include "platform/db/sql/SqlSchema.h"
#include "platform/runtime/Value.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

struct RawStatement {
    enum class Kind { Select, Update, Delete };
    Kind kind = Kind::Select;
    const ServerSchema *schema = nullptr;
    std::string assignments; // UPDATE: "col" = $1, ...
    std::string condition;   // empty: every row
    std::string order;       // SELECT: the ORDER BY list, empty: by ID
    std::vector<SqlValue> params;
    bool namesCompany = false; // the condition names FIRMA_ID itself
};

// The schema of a table the server keeps, or null.
using SchemaLookup = std::function<const ServerSchema *(std::string_view table)>;

Result<RawStatement> translateStatement(std::string_view text, const std::vector<Value> &params,
                                        const SchemaLookup &lookup);

} // namespace zv
