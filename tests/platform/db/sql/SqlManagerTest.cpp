// The manager the program asks: configuration, the connection, the tables
// it keeps and their transfers, with failures reported.
#include "SqlFixture.h"

#include "platform/db/Table.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/os/FileSystem.h"

namespace zv::test {
namespace {

using SqlManagerTest = SqlTest;

TEST_F(SqlManagerTest, WithoutSettingsNothingIsKeptOnAServer)
{
    loadSqlConfiguration();
    SqlManager m;
    EXPECT_FALSE(m.isSqlConfigured());
    EXPECT_FALSE(SqlManager::IsSQLConfiguredOnLocalServer());
    EXPECT_FALSE(XDLISSQLTABLE("FIRMA"));
    EXPECT_FALSE(XQL("#SELECT * FROM FIRMA"));
    EXPECT_EQ(tablePool().lastError().kind(), Status::Kind::NotSupported);
    // Every flagged table could go to a server.
    EXPECT_NE(std::find(m.allTables.begin(), m.allTables.end(), "STVAT"), m.allTables.end());
    EXPECT_EQ(std::find(m.allTables.begin(), m.allTables.end(), "FUNKCJE"), m.allTables.end());
}

TEST_F(SqlManagerTest, SettingsFileOfTheProgramFolderSwitchesTheServerOn)
{
    SqlSettings s = db.settings();
    s.tables = {"STVAT"};
    s.programServer = true;
    ASSERT_TRUE(saveSqlSettings(settingsPath(), s));
    loadSqlConfiguration();
    EXPECT_TRUE(SqlManager::IsSQLConfiguredOnLocalServer());
    SqlManager m;
    EXPECT_TRUE(m.isSqlConfigured());
    EXPECT_EQ(m.Connect(true), "");
    EXPECT_TRUE(XDLISSQLTABLE("stvat"));
    EXPECT_FALSE(XDLISSQLTABLE("FIRMA"));
    EXPECT_EQ(m.aTable, std::vector<std::string>{"STVAT"});

    // Moving a table: added to aTable, sent, saved.
    m.aTable.push_back("ROK");
    m.updateSQL(false, {"ROK"});
    m.save();
    EXPECT_TRUE(XDLISSQLTABLE("ROK"));
    EXPECT_EQ(loadSqlSettings(settingsPath())->tables, (std::vector<std::string>{"STVAT", "ROK"}));
    EXPECT_TRUE(boxes->failures.empty());
}

TEST_F(SqlManagerTest, ConnectionRefusedGivesTheServersReasonAsOneText)
{
    const struct {
        std::string password;
        std::string port;
        const char *reason;
    } cases[] = {{"nie to", db.server().port, "password authentication failed"},
                 {db.server().password, zv::testing::pg_detail::freePort(), "Connection refused"}};
    for (const auto &c : cases) {
        SqlSettings s = db.settings();
        s.password = c.password;
        s.port = c.port;
        sqlServer()->configure(s, settingsPath());
        const std::string why = SqlManager().Connect(true);
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        // The server's indented continuation lines join the line before.
        EXPECT_EQ(why.find('\t'), std::string::npos) << why;
    }
}

TEST_F(SqlManagerTest, TableThatCouldNotBeSentStaysOnTheFilesAndIsReported)
{
    configure({});
    ASSERT_TRUE(XDLCREATE(dataRoot() + "/Tabele/ROK", *findTable("ROK")));
    run("CREATE TABLE rok (id bigserial primary key, firma_id integer, rok_ks text CHECK (rok_ks = 'x'))");
    auto rok = Table::open(dataRoot() + "/Tabele/ROK");
    ASSERT_TRUE((*rok)->append());
    ASSERT_TRUE((*rok)->set("ROK_KS", Value(2026)));
    ASSERT_TRUE((*rok)->close());

    SqlManager m;
    m.aTable.push_back("ROK");
    m.updateSQL(false, {"ROK"});
    m.save();
    EXPECT_TRUE(m.aTable.empty());
    EXPECT_FALSE(XDLISSQLTABLE("ROK"));
    ASSERT_EQ(boxes->failures.size(), 1u);
    EXPECT_EQ(boxes->failures[0].rfind("Nie udało się przesłać danych na serwer SQL.\r\n\r\n", 0), 0u)
        << boxes->failures[0];
}

TEST_F(SqlManagerTest, AreasOfServerRowsCarryTheSelectTag)
{
    configure({"STVAT"});
    ASSERT_TRUE(XDLCREATE(dataRoot() + "/Tabele/ROK", *findTable("ROK")));
    ASSERT_GT(OTWORZZBIOR("STVAT"), 0);
    ASSERT_GT(OTWORZZBIOR("ROK"), 0);
    SqlManager m;
    EXPECT_TRUE(m.isTag("STVAT", "SELECT"));
    EXPECT_FALSE(m.isTag("STVAT", "UPDATE"));
    EXPECT_FALSE(m.isTag("ROK", "SELECT"));
    EXPECT_FALSE(m.isTag("FIRMA", "SELECT"));
}

TEST_F(SqlManagerTest, StructureUpdateAddsTheColumnsTheServerLacks)
{
    configure({});
    run("CREATE TABLE stvat (id bigserial primary key, firma_id integer, data date, kept_by_server text)");
    SqlManager().StructureUpdate("STVAT", false);
    PgRows cols = run("SELECT column_name FROM information_schema.columns WHERE table_name = 'stvat' "
                      "ORDER BY ordinal_position");
    std::vector<std::string> names;
    for (int i = 0; i < cols.rows(); ++i)
        names.push_back(cols.text(i, 0));
    EXPECT_EQ(names, (std::vector<std::string>{"id", "firma_id", "data", "kept_by_server", "ptu_a", "ptu_b",
                                               "ptu_c", "ptu_d", "ptu_e", "okres_p", "ptu_a_n", "ptu_b_n",
                                               "ptu_c_n", "ptu_d_n"}));
    EXPECT_TRUE(boxes->failures.empty());
}

} // namespace
} // namespace zv::test

namespace zv::test {
namespace {

TEST_F(SqlManagerTest, SwitchingTheServerOffFirstBringsTheFilesUpToDate)
{
    SqlSettings on = db.settings();
    on.tables = {"STVAT"};
    ASSERT_TRUE(saveSqlSettings(settingsPath(), on));
    loadSqlConfiguration();
    ASSERT_TRUE(sqlServer()->updateStructure("STVAT"));
    run("INSERT INTO stvat (firma_id, data, ptu_a) VALUES (0, '2026-01-01', 23)");

    // A server that cannot be reached: nothing changes.
    SqlSettings off = on;
    off.enabled = false;
    SqlSettings away = on;
    away.port = "1";
    sqlServer()->configure(away, settingsPath());
    EXPECT_FALSE(changeSqlSettings(off));
    EXPECT_TRUE(XDLISSQLTABLE("STVAT"));
    EXPECT_TRUE(loadSqlSettings(settingsPath())->enabled);

    loadSqlConfiguration();
    ASSERT_TRUE(changeSqlSettings(off));
    EXPECT_FALSE(XDLISSQLTABLE("STVAT"));
    auto stored = loadSqlSettings(settingsPath());
    EXPECT_FALSE(stored->enabled);
    EXPECT_TRUE(stored->tables.empty());
    // The program goes on with the table file, which holds the server's row.
    ASSERT_TRUE(XQL("FROM STVAT WHERE PTU_A={1}", {Value(23)}));
    EXPECT_EQ(tablePool().source(), nullptr);
    EXPECT_EQ(dateField(*tablePool().table(), "DATA"), Date::fromYmd(2026, 1, 1));
    XQLCLOSE();
}

} // namespace
} // namespace zv::test
