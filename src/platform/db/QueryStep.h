// What one step of a query or of a record walker gives: a row (current in
// its work area), no row (none matches, or no more), or a failure with its
// reason (the table did not open, a record could not be read, the query
// text did not read). It converts to nothing: each caller says which of
// the three it takes, so a failure can never pass for "no rows".
#pragma once

#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Status.h"

#include <cassert>
#include <utility>

namespace zv {

class [[nodiscard]] QueryStep {
public:
    static QueryStep row() { return QueryStep(true, Status::ok()); }
    static QueryStep none() { return QueryStep(false, Status::ok()); }
    static QueryStep failure(Status why)
    {
        assert(!why.isOk() && "a failed step needs its reason");
        return QueryStep(false, std::move(why));
    }

    bool failed() const { return !m_status.isOk(); }
    // Whether a row is current. A failed step has neither a row nor an
    // end: its caller handles the failure before asking. One that does not
    // is stopped in a debug build; in a release build the failure is
    // raised to the user as a RuntimeError, never read as "no rows".
    bool found() const
    {
        assert(!failed() && "the failure of a query step is handled before its row is asked for");
        if (failed())
            throw RuntimeError(m_status.message());
        return m_row;
    }
    // Ok for a row and for no row.
    const Status &status() const { return m_status; }

private:
    QueryStep(bool row, Status status) : m_row(row), m_status(std::move(status)) {}

    bool m_row = false;
    Status m_status;
};

} // namespace zv
