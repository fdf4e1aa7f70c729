// What the SQL tests share: a session with a data root, the catalogue, a
// front-end that records the boxes shown, and a database of its own on the
// tests' PostgreSQL server.
#pragma once

#include "support/TempFolder.h"
#include "support/TestDatabase.h"

#include "platform/db/Xbase.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/db/sql/SqlManager.h"
#include "platform/db/sql/SqlServer.h"
#include "platform/runtime/Session.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Gui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zv::test {

// Records every box shown.
class BoxRecorder final : public FrontEnd {
public:
    std::vector<std::string> failures;
    Answer show(const Message &m) override
    {
        if (m.kind == MessageKind::Failure)
            failures.push_back(m.text);
        return {};
    }
    void waitForInput(EventQueue &) override {}
};

class SqlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        Gui::reset();
        auto fe = std::make_unique<BoxRecorder>();
        boxes = fe.get();
        gui().setFrontEnd(std::move(fe));
        std::filesystem::create_directories(folder.fsPath() / "prog");
        std::filesystem::create_directories(folder.fsPath() / "Dane" / "Tabele");
        globals().declare("KatalogProgramu", folder / "prog");
        globals().declare("KatalogKorzenia", folder / "Dane/");
        globals().declare("RokKsiegowy", 2026);
        installDictionary(tablePool());
        ASSERT_TRUE(own.open(db.params()));
    }
    void TearDown() override
    {
        PULAZBIOROW::zamknijWszystkie();
        Gui::reset();
        resetSession();
    }

    std::string settingsPath() const { return sqlSettingsPath(folder / "prog"); }
    std::string dataRoot() const { return folder / "Dane"; }

    // Switches the server on for this session, keeping `tables` there.
    void configure(std::vector<std::string> tables, int company = 0)
    {
        SqlSettings s = db.settings(company);
        s.tables = std::move(tables);
        sqlServer()->configure(s, settingsPath());
        for (const std::string &t : s.tables)
            ASSERT_TRUE(sqlServer()->updateStructure(t)) << t;
    }

    // A statement on the test's own connection; the rows it gives.
    PgRows run(const std::string &sql, const std::vector<SqlValue> &params = {})
    {
        auto r = own.exec(sql, params);
        EXPECT_TRUE(r) << sql << ": " << r.status().message();
        return r ? *r : PgRows();
    }

    testing::TempFolder folder{"zv-sql"};
    testing::TestDatabase db;
    PgConnection own; // the test's own look at the server
    BoxRecorder *boxes = nullptr;
};

} // namespace zv::test
