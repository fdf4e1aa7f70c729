// Whole tables between the data root's files and the server.
#include "SqlFixture.h"

#include "platform/db/Table.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/sql/SqlTransfer.h"
#include "platform/os/FileSystem.h"

namespace zv::test {
namespace {

class SqlTransferTest : public SqlTest {
protected:
    // A table file of the data root with one record per value of `field`.
    void makeFile(const std::string &base, const char *table, const char *field, std::vector<Value> values)
    {
        ASSERT_TRUE(XDLCREATE(base, *findTable(table)));
        auto t = Table::open(base);
        ASSERT_TRUE(t);
        for (const Value &v : values) {
            ASSERT_TRUE((*t)->append());
            ASSERT_TRUE((*t)->set(field, v));
            ASSERT_TRUE((*t)->unlockRecord());
        }
        ASSERT_TRUE((*t)->close());
    }
    std::string year(int y, const char *table) const
    {
        return dataRoot() + "/" + std::to_string(y) + "/" + table;
    }
    std::string single(const char *table) const { return dataRoot() + "/Tabele/" + table; }
};

TEST_F(SqlTransferTest, SendPutsEveryFileOnTheServerAndLeavesUnchangedFilesAlone)
{
    configure({});
    makeFile(year(2025, "FIRMA"), "FIRMA", "NAZWASKR", {Value("Piekarnia 2025")});
    makeFile(year(2026, "FIRMA"), "FIRMA", "NAZWASKR", {Value("Piekarnia 2026")});
    makeFile(single("ROK"), "ROK", "ROK_KS", {Value(2025), Value(2026)});
    ASSERT_TRUE(sendTables(*sqlServer(), {"FIRMA", "ROK"}, dataRoot()));

    PgRows firma = run("SELECT rok, nazwaskr, firma_id FROM firma ORDER BY rok");
    ASSERT_EQ(firma.rows(), 2);
    EXPECT_EQ(firma.text(0, 0), "2025");
    EXPECT_EQ(firma.text(0, 1), "Piekarnia 2025");
    EXPECT_EQ(firma.text(1, 1), "Piekarnia 2026");
    EXPECT_EQ(run("SELECT count(*) FROM rok").text(0, 0), "2");

    // Sent again unchanged, the rows keep their identities; a changed file
    // replaces its year's rows only.
    const std::string ids = run("SELECT string_agg(id::text, ',' ORDER BY id) FROM firma").text(0, 0);
    makeFile(year(2026, "FIRMA"), "FIRMA", "NAZWASKR", {Value("Druga")});
    ASSERT_TRUE(sendTables(*sqlServer(), {"FIRMA", "ROK"}, dataRoot()));
    EXPECT_EQ(run("SELECT id FROM firma WHERE rok = 2025").text(0, 0), ids.substr(0, ids.find(',')));
    EXPECT_EQ(run("SELECT count(*) FROM firma WHERE rok = 2026").text(0, 0), "2");
}

TEST_F(SqlTransferTest, FailedSendLeavesTheServerAsItWas)
{
    configure({"ROK"});
    makeFile(year(2026, "FIRMA"), "FIRMA", "NAZWASKR", {Value("Piekarnia")});
    makeFile(single("ROK"), "ROK", "ROK_KS", {Value(2026)});
    run("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'odmowa'; END "
        "$$");
    run("CREATE TRIGGER no_rows BEFORE INSERT ON rok FOR EACH ROW EXECUTE FUNCTION refuse()");
    Status s = sendTables(*sqlServer(), {"FIRMA", "ROK"}, dataRoot());
    ASSERT_FALSE(s);
    EXPECT_EQ(s.message(), "ROK: serwer SQL zgłosił błąd o kodzie P0001 (odmowa)");
    // FIRMA went first and was undone with the rest.
    EXPECT_EQ(run("SELECT count(*) FROM information_schema.tables WHERE table_name = 'firma'").text(0, 0),
              "0");
}

// A text of a table file that cannot be read stops the send with the table
// engine's words, and the server keeps nothing of it.
TEST_F(SqlTransferTest, AFileThatCannotBeReadStopsTheSendInPolish)
{
    configure({});
    makeFile(year(2026, "WSPOLNIK"), "WSPOLNIK", "ZUS_WSP", {Value("<ZUS/>")});
    std::filesystem::resize_file(year(2026, "WSPOLNIK") + ".dbt", 512); // the text's block is gone
    Status s = sendTables(*sqlServer(), {"WSPOLNIK"}, dataRoot());
    ASSERT_FALSE(s);
    EXPECT_EQ(s.message(), "WSPOLNIK: WSPOLNIK.dbt: plik jest uszkodzony: blok 1 leży poza plikiem");
    EXPECT_EQ(run("SELECT count(*) FROM information_schema.tables WHERE table_name = 'wspolnik'").text(0, 0),
              "0");
}

TEST_F(SqlTransferTest, FetchWritesTheServersRowsIntoEveryFile)
{
    configure({"WSPOLNIK", "ROK"});
    std::filesystem::create_directories(dataRoot() + "/2025");
    std::filesystem::create_directories(dataRoot() + "/2026");
    makeFile(year(2026, "WSPOLNIK"), "WSPOLNIK", "NAZWISKO", {Value("Stary")});
    run("INSERT INTO wspolnik (firma_id, rok, nazwisko, zus_wsp) VALUES (0, 2026, 'Nowak', '<zus "
        "a=\"1\"/>'), "
        "(0, 2026, 'Kowalska', ''), (0, 2025, 'Nowak', ''), (2, 2026, 'Obcy', '')");
    run("INSERT INTO rok (firma_id, rok_ks) VALUES (0, 2026)");
    ASSERT_TRUE(fetchTables(*sqlServer(), {"WSPOLNIK", "ROK"}, dataRoot()));

    auto t = Table::open(year(2026, "WSPOLNIK"));
    ASSERT_TRUE(t);
    ASSERT_EQ((*t)->recordCount(), 2u);
    ASSERT_TRUE((*t)->goTop());
    EXPECT_EQ(textField(**t, "NAZWISKO").substr(0, 5), "Nowak");
    EXPECT_EQ(textField(**t, "ZUS_WSP"), "<zus a=\"1\"/>");
    ASSERT_TRUE((*t)->close());
    EXPECT_EQ((*Table::open(year(2025, "WSPOLNIK")))->recordCount(), 1u);
    EXPECT_EQ((*Table::open(single("ROK")))->recordCount(), 1u);
}

TEST_F(SqlTransferTest, FailedFetchLeavesTheFileAsItWas)
{
    configure({"STVAT"});
    makeFile(single("STVAT"), "STVAT", "PTU_A_N", {Value("stara")});
    const std::string before = *os::readWholeFile(single("STVAT") + ".dbf");
    // A row the table file cannot hold (a text code page 852 has no letters
    // for): the new file is never swapped in.
    run("INSERT INTO stvat (firma_id, ptu_a_n) VALUES (0, 'nowa'), (0, '✓ ok')");
    Status s = fetchTables(*sqlServer(), {"STVAT"}, dataRoot());
    ASSERT_FALSE(s);
    EXPECT_NE(s.message().find("STVAT"), std::string::npos) << s.message();
    EXPECT_EQ(*os::readWholeFile(single("STVAT") + ".dbf"), before);
    for (const auto &entry : std::filesystem::directory_iterator(dataRoot() + "/Tabele"))
        EXPECT_EQ(entry.path().stem().string(), "STVAT") << entry.path();

    // A server that cannot be reached changes nothing either.
    SqlSettings away = db.settings();
    away.port = "1";
    away.tables = {"STVAT"};
    sqlServer()->configure(away, settingsPath());
    EXPECT_FALSE(fetchTables(*sqlServer(), {"STVAT"}, dataRoot()));
    EXPECT_EQ(*os::readWholeFile(single("STVAT") + ".dbf"), before);
}

} // namespace
} // namespace zv::test
