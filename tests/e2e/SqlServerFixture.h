// The end-to-end tests of the program with its tables on a PostgreSQL
// server: a database of the tests' private server for each test, the
// program server's settings file written as an office writes it, and the
// administrator's tool zv-sql run in a workstation's program folder.
#pragma once

#include "ZvRun.h"

#include "support/TestDatabase.h"

#include "platform/db/sql/PgConnection.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zv::e2e {

class SqlServerFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(own.open(db.params())); }

    // The program server's settings file of a program folder, the password
    // written in clear as an office would.
    void pointAtTheServer(const ProgramFolder &prog, const std::string &tables = "",
                          const std::string &more = "");
    std::string settingsOf(const ProgramFolder &prog);
    // Its `Tabele=` line's value, "" without one.
    std::string tablesOf(const ProgramFolder &prog);
    // The first value of a statement run on the test's database ("<none>"
    // without a row).
    std::string one(const std::string &sql);

    zv::testing::TestDatabase db;
    PgConnection own;
};

// The administrator's tool, zv-sql, in a workstation's program folder, run
// as that workstation's user (the key that protects the stored password);
// its exit code and what it wrote (standard output and error).
std::pair<int, std::string> runSqlTool(const ProgramFolder &prog, const std::vector<std::string> &args,
                                       const std::string &faultyFolder = "");

} // namespace zv::e2e
