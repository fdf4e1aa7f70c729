// An existence question a walk asks once per item ("has this document any
// positions?"), answered from one pass over the table the query names
// instead of one query per item. Only a yes comes from the pass: a record
// it saw holding the values. A no is not an answer; the caller asks the
// table itself (XQLEXISTS), so a record written since the pass is still
// found and nothing is removed or reported on an old picture alone.
//
// The pass keys text fields asked with a text and number fields asked with
// a number, compared as a query compares them (texts without their padding
// blanks, numbers by value); a query with any other condition is never
// answered from a pass. A per-year table gets one pass per year folder the
// questions name.
#pragma once

#include "platform/db/KeySet.h"
#include "platform/db/QueryStep.h"
#include "platform/db/QueryText.h"
#include "platform/runtime/Value.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zv {

class KnownMatches {
public:
    // `queryText` as XQL takes it, with equality conditions on {1}..{4}.
    explicit KnownMatches(std::string queryText);

    // Whether the pass over the table saw a record XQL(queryText, params)
    // would find.
    bool seen(const std::vector<Value> &params);
    // XQLEXISTS(queryText, params), asked of the table only when the pass
    // saw no such record.
    QueryStep exists(const std::vector<Value> &params);

private:
    // A year folder's pass: how each condition is keyed in its table's
    // layout, and the keys of the records it saw (none when it could not
    // be made).
    enum class Keyed : char { Text, Number, Folder };
    struct Pass {
        std::vector<Keyed> conditions;
        std::optional<KeySet> keys;
    };
    Pass &pass(int year);
    Pass walk(int year) const;
    bool keyOf(const Pass &pass, const std::vector<Value> &params, std::string &key) const;
    const Value &valueOf(std::size_t condition, const std::vector<Value> &params) const;

    std::string m_text;
    std::optional<Query> m_query; // nothing when the text does not read
    bool m_perYear = false;
    std::map<int, Pass> m_passes;
};

} // namespace zv
