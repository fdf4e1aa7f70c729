// The starting point of the damage tests: a table of two records, each with
// a name and a memo ("jeden", "dwa"), in the memo kind of `flavor`.
#pragma once

#include "platform/db/Table.h"

#include <gtest/gtest.h>

#include <string>

namespace zv::test {

inline std::string memoExtensionOf(Flavor flavor)
{
    return flavor == Flavor::Fox ? ".fpt" : ".dbt";
}

inline void makeTwoMemoRecords(const std::string &base, Flavor flavor)
{
    auto t = Table::create(base,
                           {{"NAZWA", FieldType::Character, 6, 0},
                            {"DATA", FieldType::Date, 8, 0},
                            {"OPIS", FieldType::Memo, 0, 0}},
                           flavor);
    ASSERT_TRUE(t);
    for (const char *text : {"jeden", "dwa"}) {
        ASSERT_TRUE((*t)->append());
        ASSERT_TRUE((*t)->setText(0, text));
        ASSERT_TRUE((*t)->setMemo(2, text));
    }
    ASSERT_TRUE((*t)->close());
}

} // namespace zv::test
