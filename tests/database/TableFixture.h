// Tables of the catalogue made empty in a temporary data root, filled row by
// row and read back by column, with a front-end that records every box and
// answers questions from a queue: the ground of the repair and warehouse
// tests.
#pragma once

#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/libs/appframe/AppQuit.h"
#include "platform/runtime/Session.h"

#include "DatabaseTestSupport.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace zv::test {

using Row = std::map<std::string, Value>;

inline Decimal dec(const char *text)
{
    return *Decimal::parse(text);
}

class TableTest : public ::testing::Test {
protected:
    // Makes these tables of the year 2025 in a fresh data root.
    void makeTables(std::initializer_list<const char *> names)
    {
        ui = startRecordedSession();
        globals().declare("KatalogKorzenia", tmp.path() + "/");
        globals().declare("RokKsiegowy", 2025);
        installDictionary(tablePool());
        for (const char *name : names) {
            const TableDef *def = XDLTABLE(name);
            ASSERT_TRUE(XDLCREATE(tableBasePath(tmp.fsPath(), *def, 2025).string(), *def).isOk()) << name;
        }
    }
    void TearDown() override { endRecordedSession(); }
    void add(const char *table, const Row &row)
    {
        ASSERT_GE(OTWORZZBIOR(table), 0) << table;
        Table *t = tablePool().table();
        ASSERT_TRUE(t->append().isOk());
        for (const auto &[field, value] : row)
            ASSERT_TRUE(t->set(field, value).isOk()) << field;
        ASSERT_TRUE(t->flush().isOk());
        (void)t->unlockAll();
        ZAMKNIJZBIOR();
    }
    // A field's values in record order.
    std::vector<Value> column(const char *table, const char *field)
    {
        std::vector<Value> out;
        EXPECT_GE(OTWORZZBIOR(table), 0);
        Table *t = tablePool().table();
        for (Status s = t->goTop(); s.isOk() && !t->eof(); s = t->skip())
            out.push_back(t->get(field));
        ZAMKNIJZBIOR();
        return out;
    }
    std::vector<Decimal> numbers(const char *table, const char *field)
    {
        std::vector<Decimal> out;
        for (const Value &v : column(table, field))
            out.push_back(v.asNumber());
        return out;
    }

    zv::testing::TempFolder tmp{"tables"};
    Recorder *ui = nullptr;
};

} // namespace zv::test
