// The queries by which the repair and the stock restoration find a warehouse
// document's header and items, and the current table a query leaves.
#pragma once

#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/libs/warehouse/FunkcjeMagazynu.h"
#include "platform/runtime/Value.h"

#include <vector>

namespace zv::document_queries {

inline constexpr const char *kNaglowek =
    "FROM OBROTYD WHERE ROK={1} AND SYMBOL={2} AND MIESIAC={3} AND NUMER={4}";
inline constexpr const char *kPozycje =
    "FROM OBROTYT WHERE ROK={1} AND SYMBOL={2} AND MIESIAC={3} AND NUMER={4}";

// The table of the current work area (a query's result after XQL).
inline Table &current()
{
    return *tablePool().table();
}

// A document key as the queries' four placeholders.
inline std::vector<Value> keyValues(const KluczDokumentu &k)
{
    return {Value(k.rok), Value(k.symbol), Value(k.miesiac), Value(k.numer)};
}

} // namespace zv::document_queries
