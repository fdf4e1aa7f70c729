#include "platform/db/QueryWalk.h"

#include "platform/runtime/Diagnostyka.h"

namespace zv::walk_detail {

OpenQuery::~OpenQuery()
{
    // Left by an exception, which is the report: a close that fails as
    // well is recorded beside it.
    if (m_open)
        reportDroppedFailure(closeQuery());
}

Status OpenQuery::close()
{
    m_open = false;
    return closeQuery();
}

} // namespace zv::walk_detail
