// The manager the program asks: configuration, the connection, the tables
// it keeps and their transfers, with failures handed back to the caller (the
// table layer shows no box of its own).
#include "SqlFixture.h"

#include "platform/db/Table.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/RuntimeError.h"
#include "support/QuerySteps.h"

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
    EXPECT_EQ(testing::described(XQL("#SELECT * FROM FIRMA")), "failed: Serwer SQL nie jest skonfigurowany.");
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
    EXPECT_TRUE(m.updateSQL(false, {"ROK"}).isOk());
    EXPECT_TRUE(m.save().isOk());
    EXPECT_TRUE(XDLISSQLTABLE("ROK"));
    EXPECT_EQ(loadSqlSettings(settingsPath())->tables, (std::vector<std::string>{"STVAT", "ROK"}));
    EXPECT_TRUE(boxes->failures.empty());
}

// A connection the server refuses, or that finds no server, is told in
// Polish by what happened, whatever the server or the client library said.
TEST_F(SqlManagerTest, FailedConnectionsAreToldInPolish)
{
    const struct {
        const char *name;
        std::string password;
        std::string port;
        std::string database;
        const char *expected;
    } cases[] = {
        {"wrong password", "nie to", db.server().port, db.name(),
         "serwer SQL odrzucił nazwę użytkownika lub hasło"},
        {"no password", "", db.server().port, db.name(),
         "serwer SQL wymaga hasła, a w ustawieniach SQL nie podano hasła"},
        {"no such database", db.server().password, db.server().port, db.name() + "_brak",
         "na serwerze SQL nie ma bazy danych o podanej nazwie"},
        {"nothing on the port", db.server().password, zv::testing::pg_detail::freePort(), db.name(),
         "nie można połączyć się z serwerem SQL (sprawdź nazwę serwera i port oraz czy serwer jest "
         "uruchomiony)"},
    };
    for (const auto &c : cases) {
        SqlSettings s = db.settings();
        s.password = c.password;
        s.port = c.port;
        s.database = c.database;
        sqlServer()->configure(s, settingsPath());
        EXPECT_EQ(SqlManager().Connect(true), c.expected) << c.name;
    }
}

// A listener that never answers: the wait for the server ends in time, and
// says so.
TEST_F(SqlManagerTest, AServerThatDoesNotAnswerIsToldSoInTime)
{
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(silent, 1), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr *>(&addr), &length), 0);
    PgConnection c;
    const auto started = std::chrono::steady_clock::now();
    Status s = c.open({"127.0.0.1", std::to_string(ntohs(addr.sin_port)), db.name(), "zv", "haslo"}, 1);
    EXPECT_EQ(s.message(), "serwer SQL nie odpowiada (upłynął limit czasu)");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    ::close(silent);
}

// A statement the server refuses is told by its code; a code the texts do
// not name keeps the server's own words; a connection that breaks off is
// told so and closed.
TEST_F(SqlManagerTest, FailedStatementsAreToldInPolish)
{
    run("CREATE TABLE klucze (k integer UNIQUE)");
    run("INSERT INTO klucze VALUES (1)");
    run("CREATE FUNCTION odmow() RETURNS void LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'odmowa'; END $$");
    // A user of the server with no rights to the table.
    const std::string role = db.name() + "_gosc";
    run("CREATE ROLE " + role + " LOGIN PASSWORD 'haslo-goscia'");
    PgConnection guest;
    ASSERT_TRUE(guest.open({db.server().host, db.server().port, db.name(), role, "haslo-goscia"}));

    const struct {
        PgConnection *connection;
        const char *sql;
        const char *expected;
    } cases[] = {
        {&own, "INSERT INTO klucze VALUES (1)", "na serwerze SQL jest już wiersz o takim samym kluczu"},
        {&guest, "SELECT * FROM klucze", "użytkownik nie ma na serwerze SQL uprawnień do tej operacji"},
        {&own, "SELECT odmow()", "serwer SQL zgłosił błąd o kodzie P0001 (odmowa)"},
        {&own, "SELECT pg_terminate_backend(pg_backend_pid())",
         "połączenie z serwerem SQL zostało przerwane"},
    };
    for (const auto &c : cases) {
        auto r = c.connection->exec(c.sql);
        ASSERT_FALSE(r) << c.sql;
        EXPECT_EQ(r.status().message(), c.expected) << c.sql;
    }
    EXPECT_FALSE(own.isOpen());
    guest.close();
    ASSERT_TRUE(own.open(db.params()));
    run("DROP ROLE " + role);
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
    const SqlOutcome sent = m.updateSQL(false, {"ROK"});
    EXPECT_TRUE(sent.toTell());
    EXPECT_EQ(sent.status.message().rfind("Nie udało się przesłać danych na serwer SQL.\r\n\r\n", 0), 0u)
        << sent.status.message();
    EXPECT_TRUE(m.save().isOk());
    EXPECT_TRUE(m.aTable.empty());
    EXPECT_FALSE(XDLISSQLTABLE("ROK"));
    EXPECT_TRUE(boxes->failures.empty());
}

// A server out of reach is handed back once as news, then as a repeat until
// it answers again; a macro text's call raises the news as a run-time error.
TEST_F(SqlManagerTest, ServerOutOfReachIsNewsOnceUntilItAnswersAgain)
{
    configure({"STVAT"});
    const SqlSettings here = sqlServer()->settings();
    SqlSettings away = here;
    away.port = zv::testing::pg_detail::freePort();
    const std::string lead = "Nie udało się pobrać danych z serwera SQL do plików tabel.\r\n\r\n";
    SqlManager m;
    const struct {
        const char *step;
        const SqlSettings *server;
        bool ok;
        bool repeated;
    } steps[] = {
        {"first failure", &away, false, false},
        {"same server, still away", &away, false, true},
        {"answers again", &here, true, false},
        {"away again", &away, false, false},
    };
    for (const auto &s : steps) {
        sqlServer()->configure(*s.server, settingsPath());
        const SqlOutcome o = m.updateDBF(true, {"STVAT"});
        EXPECT_EQ(o.isOk(), s.ok) << s.step;
        EXPECT_EQ(o.repeated, s.repeated) << s.step;
        if (!s.ok) {
            EXPECT_EQ(o.status.message().rfind(lead, 0), 0u) << s.step << ": " << o.status.message();
        }
    }
    // The failure above was told; from a macro text the repeat is quiet, and
    // news after the server answered is raised.
    const auto viaMacro = [&] { return m.send("updateDBF", {Value(true), Value(Array{Value("STVAT")})}); };
    const Value repeat = viaMacro();
    EXPECT_TRUE(repeat.isLogical() && !repeat.asLogical());
    sqlServer()->configure(here, settingsPath());
    ASSERT_TRUE(m.updateDBF(true, {"STVAT"}).isOk());
    sqlServer()->configure(away, settingsPath());
    EXPECT_THROW(viaMacro(), RuntimeError);
    EXPECT_TRUE(boxes->failures.empty());
}

// The server layout written for the office's administrator: a file that
// cannot be written is handed back with its path and the reason.
TEST_F(SqlManagerTest, ServerLayoutThatCannotBeWrittenIsHandedBack)
{
    configure({});
    SqlManager m;
    const std::filesystem::path sqlFolder = folder.fsPath() / "prog" / "Core" / "ZV" / "Baza danych" / "SQL";
    const SqlOutcome missing = m.generateStructure("STVAT");
    EXPECT_TRUE(missing.toTell());
    EXPECT_EQ(missing.status.message().rfind("Nie udało się zapisać struktury tabeli STVAT w pliku ", 0), 0u)
        << missing.status.message();

    std::filesystem::create_directories(sqlFolder);
    ASSERT_TRUE(m.generateStructure("STVAT").isOk());
    EXPECT_TRUE(std::filesystem::exists(sqlFolder / "STVAT.sql"));
    EXPECT_TRUE(boxes->failures.empty());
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
    ASSERT_TRUE(SqlManager().StructureUpdate("STVAT", false).isOk());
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
    ASSERT_EQ(testing::described(XQL("FROM STVAT WHERE PTU_A={1}", {Value(23)})), "row");
    EXPECT_EQ(tablePool().source(), nullptr);
    EXPECT_EQ(dateField(*tablePool().table(), "DATA"), Date::fromYmd(2026, 1, 1));
    XQLCLOSE();
}

} // namespace
} // namespace zv::test
