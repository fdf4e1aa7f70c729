// Tables kept on the server, through the work areas: what an area reads
// comes from the server, what it writes goes back when a record is released,
// whole or not at all.
#include "SqlFixture.h"

#include "platform/db/Table.h"
#include "platform/libs/company/Firma.h"
#include "platform/runtime/RuntimeError.h"
#include "support/QuerySteps.h"

namespace zv::test {
namespace {

using ServerTableTest = SqlTest;

std::string text(const char *field)
{
    return textField(*tablePool().table(), field);
}

TEST_F(ServerTableTest, OpeningGivesTheCompanysRowsOfTheYear)
{
    configure({"FIRMA"});
    run("INSERT INTO firma (firma_id, rok, nazwaskr) VALUES (0, 2025, 'Stara'), (0, 2026, 'Nowa'), "
        "(1, 2026, 'Obca')");

    ASSERT_GT(OTWORZZBIOR("FIRMA"), 0) << tablePool().lastError().message();
    Table &t = *tablePool().table();
    EXPECT_EQ(t.recordCount(), 1u);
    EXPECT_EQ(text("NAZWASKR").substr(0, 4), "Nowa");
    EXPECT_EQ(numberField(t, "ROK"), Decimal(2026LL));
    ZAMKNIJZBIOR();

    // A query naming the year reads that year's rows.
    ASSERT_EQ(testing::described(XQL("FROM FIRMA WHERE ROK={1}", {Value(2025)})), "row");
    EXPECT_EQ(text("NAZWASKR").substr(0, 5), "Stara");
    XQLCLOSE();
}

TEST_F(ServerTableTest, CompanyObjectReadsTheServersRowsOfTheYear)
{
    configure({"FIRMA", "WSPOLNIK"});
    run("INSERT INTO firma (firma_id, rok, nazwaskr) VALUES (0, 2025, 'Stara'), (0, 2026, 'Nowa'), "
        "(1, 2026, 'Obca')");
    run("INSERT INTO wspolnik (firma_id, rok, pesel) VALUES (0, 2026, '44051401359'), (1, 2026, "
        "'02070803628')");

    // The data root holds no table files: the rows come from the server.
    Firma firma;
    ASSERT_TRUE(firma.wczytaj(dataRoot(), 2026).isOk());
    EXPECT_EQ(firma.text("NAZWASKR").substr(0, 4), "Nowa");
    EXPECT_EQ(firma.IloscWspolnikow, 1);
    EXPECT_EQ(firma.IloscOsobFizycznych, 1);
    ASSERT_TRUE(firma.wczytaj(dataRoot(), 2025).isOk());
    EXPECT_EQ(firma.text("NAZWASKR").substr(0, 5), "Stara");
    EXPECT_EQ(firma.IloscWspolnikow, 0);
}

TEST_F(ServerTableTest, ReleasedRecordsReachTheServer)
{
    configure({"STVAT"});
    ASSERT_GT(OTWORZZBIOR("STVAT"), 0);
    Table &t = *tablePool().table();
    ASSERT_TRUE(RECAPPEND(true));
    ASSERT_TRUE(t.set("DATA", Value(Date::fromYmd(2026, 1, 1))));
    ASSERT_TRUE(t.set("PTU_A", Value(23)));
    ASSERT_TRUE(t.set("PTU_A_N", Value(std::string("podstawowa"))));
    RECUNLOCK();

    PgRows rows = run("SELECT id, firma_id, data, ptu_a, ptu_a_n FROM stvat");
    ASSERT_EQ(rows.rows(), 1);
    EXPECT_EQ(rows.text(0, 1), "0");
    EXPECT_EQ(rows.text(0, 2), "2026-01-01");
    EXPECT_EQ(rows.text(0, 3), "23.00");
    EXPECT_EQ(rows.text(0, 4), "podstawowa");
    // The row's identity came back into the table's own ID field.
    EXPECT_EQ(numberField(t, "ID").toString(), rows.text(0, 0));

    ASSERT_TRUE(RECLOCK());
    ASSERT_TRUE(t.set("PTU_A", Value(8)));
    RECUNLOCK();
    EXPECT_EQ(run("SELECT ptu_a FROM stvat").text(0, 0), "8.00");

    USUNREKORD();
    EXPECT_EQ(run("SELECT count(*) FROM stvat").text(0, 0), "0");
}

TEST_F(ServerTableTest, RowsChangedElsewhereShowAtTheNextOpening)
{
    configure({"ROK"});
    run("INSERT INTO rok (firma_id, rok_ks, stawka1) VALUES (0, 2026, 12)");
    const int first = OTWORZZBIOR("ROK");
    ASSERT_GT(first, 0);
    // Another workstation changes the row and adds one.
    run("UPDATE rok SET stawka1 = 17");
    run("INSERT INTO rok (firma_id, rok_ks, stawka1) VALUES (0, 2027, 19)");

    ASSERT_EQ(testing::described(XQL("FROM ROK WHERE ROK_KS={1}", {Value(2027)})), "row");
    EXPECT_EQ(numberField(*tablePool().table(), "STAWKA1"), Decimal(19LL));
    XQLCLOSE();
    // The first area shares the refreshed copy.
    tablePool().select(first);
    Table &t = *tablePool().table();
    ASSERT_TRUE(t.goTop());
    EXPECT_EQ(numberField(t, "STAWKA1"), Decimal(17LL));
    EXPECT_EQ(t.recordCount(), 2u);
}

TEST_F(ServerTableTest, ChangeToARowChangedElsewhereIsRefusedAndTheServersRowShown)
{
    configure({"ROK"});
    run("INSERT INTO rok (firma_id, rok_ks, stawka1) VALUES (0, 2026, 12)");
    ASSERT_GT(OTWORZZBIOR("ROK"), 0);
    Table &t = *tablePool().table();
    ASSERT_TRUE(RECLOCK());
    ASSERT_TRUE(t.set("STAWKA1", Value(18)));
    run("UPDATE rok SET stawka1 = 17");
    try {
        RECUNLOCK();
        FAIL() << "the conflict went unnoticed";
    } catch (const RuntimeError &e) {
        EXPECT_NE(std::string(e.what()).find("przez innego użytkownika"), std::string::npos) << e.what();
    }
    EXPECT_EQ(run("SELECT stawka1 FROM rok").text(0, 0), "17.00");
    ASSERT_TRUE(t.goTop());
    EXPECT_EQ(numberField(t, "STAWKA1"), Decimal(17LL));
}

TEST_F(ServerTableTest, ConnectionLostDuringASaveWritesNothing)
{
    configure({"ROK"});
    run("INSERT INTO rok (firma_id, rok_ks, stawka1) VALUES (0, 2026, 12)");
    // The server drops the connection in the middle of the save's transaction.
    run("CREATE FUNCTION drop_connection() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$");
    run("CREATE TRIGGER lost BEFORE INSERT ON rok FOR EACH ROW EXECUTE FUNCTION drop_connection()");

    ASSERT_GT(OTWORZZBIOR("ROK"), 0);
    Table &t = *tablePool().table();
    ASSERT_TRUE(t.goTop());
    ASSERT_TRUE(t.lockRecord());
    ASSERT_TRUE(t.set("STAWKA1", Value(17)));
    ASSERT_TRUE(t.unlockRecord());
    ASSERT_TRUE(t.append());
    ASSERT_TRUE(t.set("ROK_KS", Value(2027)));
    EXPECT_THROW(RECUNLOCK(), RuntimeError);
    PgRows rows = run("SELECT rok_ks, stawka1 FROM rok");
    ASSERT_EQ(rows.rows(), 1);
    EXPECT_EQ(rows.text(0, 1), "12.00"); // the update before the lost insert went too

    // Nothing was saved, so the copy shows the server's row again, and the
    // change is made anew once the server takes it.
    run("DROP TRIGGER lost ON rok");
    ASSERT_TRUE(t.goTop());
    EXPECT_EQ(numberField(t, "STAWKA1"), Decimal(12LL));
    ASSERT_TRUE(RECLOCK());
    ASSERT_TRUE(t.set("STAWKA1", Value(17)));
    RECUNLOCK();
    EXPECT_EQ(run("SELECT stawka1 FROM rok").text(0, 0), "17.00");
}

TEST_F(ServerTableTest, RawStatementsRunOnTheCompanysRows)
{
    configure({"STVAT", "FIRMA"});
    run("INSERT INTO stvat (firma_id, data, ptu_a) VALUES (0, '2025-01-01', 23), (0, '2026-01-01', 23), "
        "(4, '2026-01-01', 23)");
    // The connection test's probe: no row, no error.
    EXPECT_EQ(testing::described(XQL("#SELECT * FROM STVAT WITH (INDEX(0)) WHERE ID = 0")), "no row");

    EXPECT_EQ(testing::described(XQL("#UPDATE STVAT SET PTU_E = 5 WHERE PTU_A = {1}", {Value(23)})),
              "no row");
    // Another company's row is left alone.
    EXPECT_TRUE(run("SELECT firma_id, ptu_e FROM stvat ORDER BY firma_id DESC").isNull(0, 1));
    EXPECT_EQ(run("SELECT count(*) FROM stvat WHERE ptu_e = 5").text(0, 0), "2");

    ASSERT_EQ(testing::described(XQL("#SELECT * FROM STVAT WHERE PTU_A = 23 ORDER BY DATA DESC")), "row");
    EXPECT_EQ(dateField(*tablePool().table(), "DATA"), Date::fromYmd(2026, 1, 1));
    EXPECT_EQ(tablePool().table()->recordCount(), 2u);
    XQLCLOSE();

    // A value is never read as statement text.
    EXPECT_EQ(testing::described(
                  XQL("#SELECT * FROM STVAT WHERE PTU_A_N = {1}", {Value(std::string("x' OR '1'='1"))})),
              "no row");
}

TEST_F(ServerTableTest, RowAppendedToAQueryGetsTheWorkingYear)
{
    configure({"FIRMA"});
    run("INSERT INTO firma (firma_id, rok, nazwaskr) VALUES (0, 2025, 'Stara')");
    ASSERT_EQ(testing::described(XQL("#SELECT * FROM FIRMA")), "row");
    ASSERT_TRUE(RECAPPEND(true));
    RECUNLOCK();
    XQLCLOSE();
    PgRows rows = run("SELECT rok, firma_id FROM firma ORDER BY id");
    ASSERT_EQ(rows.rows(), 2);
    EXPECT_EQ(rows.text(1, 0), "2026");
    EXPECT_EQ(rows.text(1, 1), "0");
    EXPECT_EQ(testing::described(XQLEXISTS("FROM FIRMA WHERE ROK={1}", {Value(2026)})), "row");
}

TEST_F(ServerTableTest, StatementsNotUnderstoodAreRefused)
{
    configure({"FIRMA"});
    // Each refusal is a failure with its reason, never "no rows".
    const std::string dropped = testing::described(XQL("#DELETE FROM FIRMA; DROP TABLE FIRMA"));
    EXPECT_TRUE(dropped.starts_with("failed: Nieobsługiwane polecenie SQL")) << dropped;
    const std::string other = testing::described(XQL("#SELECT * FROM WSPLAC"));
    EXPECT_TRUE(other.starts_with("failed: ")) << other;
    EXPECT_NE(other.find("nie jest przechowywana na serwerze SQL"), std::string::npos) << other;
    EXPECT_EQ(run("SELECT count(*) FROM information_schema.tables WHERE table_name = 'firma'").text(0, 0),
              "1");
}

} // namespace
} // namespace zv::test
