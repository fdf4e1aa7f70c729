// The one way the program walks a table: record after record in the table's
// current order, up to the end. A step that fails ends the walk with its
// error, handed to the caller; so does a step that leaves the table on the
// record it was on (without that a walk could go round on one record for
// ever). Nothing is skipped in silence and no walk outlives its table.
//
// `visit` is called with the record current. It returns one of
//   void    the walk goes on
//   bool    false ends the walk (a success)
//   Status  a failure ends the walk and becomes its result
//
// `Rows` is a Table: what the walks ask of it is eof(), bof(), recno(),
// skip(n), goTop() and path().
#pragma once

#include "platform/db/Table.h"
#include "platform/runtime/Status.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace zv {

namespace walk_detail {

enum class Direction { Forward, Backward };

// The failure of a step that did not move.
Status stuck(const std::string &path, std::uint32_t recno, Direction direction);

template <class Visit>
Status visitOne(Visit &visit, bool &stop)
{
    using Returned = std::invoke_result_t<Visit &>;
    if constexpr (std::is_void_v<Returned>) {
        visit();
        return Status::ok();
    } else if constexpr (std::is_same_v<Returned, bool>) {
        stop = !visit();
        return Status::ok();
    } else {
        Status s = visit();
        stop = !s.isOk();
        return s;
    }
}

} // namespace walk_detail

// From the current record (included) to the end.
template <class Rows, class Visit>
Status walkFromHere(Rows &table, Visit &&visit)
{
    while (!table.eof()) {
        bool stop = false;
        if (Status s = walk_detail::visitOne(visit, stop); !s || stop)
            return s;
        const std::uint32_t at = table.recno();
        if (Status s = table.skip(); !s)
            return s;
        if (!table.eof() && table.recno() == at)
            return walk_detail::stuck(table.path(), at, walk_detail::Direction::Forward);
    }
    return Status::ok();
}

// From the current record (included) back to the first one.
template <class Rows, class Visit>
Status walkBackFromHere(Rows &table, Visit &&visit)
{
    if (table.eof())
        return Status::ok();
    for (;;) {
        bool stop = false;
        if (Status s = walk_detail::visitOne(visit, stop); !s || stop)
            return s;
        const std::uint32_t at = table.recno();
        if (Status s = table.skip(-1); !s)
            return s;
        if (table.bof() || table.eof())
            return Status::ok();
        if (table.recno() == at)
            return walk_detail::stuck(table.path(), at, walk_detail::Direction::Backward);
    }
}

// From the top to the end.
template <class Rows, class Visit>
Status walkTable(Rows &table, Visit &&visit)
{
    if (Status s = table.goTop(); !s)
        return s;
    return walkFromHere(table, visit);
}

} // namespace zv
