// The query texts of XQL: "FROM T WHERE F={1} AND G='x'" read into the
// table's name and its conditions (see Xbase.h for the form).
#pragma once

#include "platform/runtime/Status.h"
#include "platform/runtime/Value.h"

#include <string>
#include <string_view>
#include <vector>

namespace zv {

struct Query {
    std::string table;
    struct Condition {
        std::string field;
        Value value;
        int placeholder = 0; // the {n} the value came from, 0 for a literal
    };
    std::vector<Condition> conditions;
};

// Placeholders take their values from `params` (nil past its end).
Result<Query> parseQuery(std::string_view text, const std::vector<Value> &params);

// The year folder a per-year table's query names with ROK={n}; 0 for none.
int queryYear(const Query &query);
// The year a ROK condition's value names.
int folderYear(const Value &rok);

} // namespace zv
