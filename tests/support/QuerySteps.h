// What a query step or a record walker's step gave, as a test compares it:
// "row", "no row", or "failed: " and why.
#pragma once

#include "platform/db/QueryStep.h"

#include <string>

namespace zv::testing {

inline std::string described(const QueryStep &step)
{
    if (step.failed())
        return "failed: " + step.status().message();
    return step.found() ? "row" : "no row";
}

} // namespace zv::testing
