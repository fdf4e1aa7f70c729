// The walk over the rows of a query: XQL, then XQLNEXT up to the end, then
// XQLCLOSE, with `visit` called on each row (current in the query's area).
// It returns what TableWalk.h's walks return: ok, or the first failure of a
// step, of a visit or of the close. The query closes however the walk ends,
// an exception from `visit` included.
//
// `visit` returns void (go on), bool (false ends the walk, a success) or a
// Status (a failure ends it and becomes its result).
#pragma once

#include "platform/db/TableWalk.h"
#include "platform/db/Xbase.h"

#include <string_view>
#include <vector>

namespace zv {

namespace walk_detail {

// Closes the query opened last when the walk leaves by an exception.
class OpenQuery {
public:
    OpenQuery() = default;
    ~OpenQuery();
    OpenQuery(const OpenQuery &) = delete;
    OpenQuery &operator=(const OpenQuery &) = delete;
    Status close();

private:
    bool m_open = true;
};

} // namespace walk_detail

template <class Visit>
Status walkQuery(std::string_view text, const std::vector<Value> &params, Visit &&visit)
{
    QueryStep step = XQL(text, params);
    if (step.failed() || !step.found())
        return step.status();
    walk_detail::OpenQuery query;
    Status walked;
    for (;;) {
        bool stop = false;
        walked = walk_detail::visitOne(visit, stop);
        if (!walked || stop)
            break;
        step = XQLNEXT();
        if (step.failed()) {
            walked = step.status();
            break;
        }
        if (!step.found())
            break;
    }
    Status closed = query.close();
    return walked ? closed : walked;
}

} // namespace zv
