// Completion of the reference tables, with the notices it shows.
#include "database/Indeksowanie.h"
#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/db/sql/SqlManager.h"
#include "platform/libs/appframe/AppQuit.h"
#include "platform/os/FaultInjection.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"

#include "DatabaseTestSupport.h"

#include "support/Workstations.h"

#include <gtest/gtest.h>

#include <map>

#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

namespace zv {
namespace {

namespace fs = std::filesystem;

using test::FakeSql;
using test::Quit;
using test::Recorder;
using test::Steps;

Value num(const char *text)
{
    return Value(*Decimal::parse(text));
}

const std::string kPlace =
    "Sprawdź ustawienia w Kartoteki i ustawienia\\Firma\\Składki na ubezpieczenie społeczne, "
    "zdrowotne i fundusze pozaubezpieczeniowe";

class ReferenceDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui = test::startRecordedSession();
        root = fs::temp_directory_path() /
               ("zv-refdata-" + std::to_string(::getpid()) + "-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root / "Tabele");
        globals().declare("KatalogKorzenia", root.string() + "/");
        globals().declare("RokKsiegowy", 2025);
        installDictionary(tablePool());
    }
    void TearDown() override
    {
        test::endRecordedSession();
        fs::remove_all(root);
    }
    // The table with these records, closed again.
    void fill(const std::string &name, const std::vector<std::vector<std::pair<std::string, Value>>> &records)
    {
        ASSERT_TRUE(XDLCREATE((root / "Tabele" / name).string(), *XDLTABLE(name)).isOk());
        ASSERT_NE(OTWORZZBIOR(name), -1);
        Table &t = *tablePool().table();
        for (const auto &rec : records) {
            ASSERT_TRUE(RECAPPEND(true));
            for (const auto &[f, v] : rec)
                ASSERT_TRUE(t.set(f, v).isOk()) << f;
            RECUNLOCK();
        }
        ZAMKNIJZBIOR();
    }
    // Every record of a table as the values of these fields.
    std::vector<std::vector<Value>> records(const std::string &name, const std::vector<std::string> &fields)
    {
        std::vector<std::vector<Value>> out;
        EXPECT_NE(OTWORZZBIOR(name), -1);
        Table &t = *tablePool().table();
        for (Status s = t.goTop(); s.isOk() && !t.eof(); s = t.skip()) {
            std::vector<Value> rec;
            for (const auto &f : fields)
                rec.push_back(t.get(f));
            out.push_back(rec);
        }
        ZAMKNIJZBIOR();
        return out;
    }
    // The built-in rows a step is given in place of the catalogue's.
    void rows(std::string table, std::vector<DataValueRow> r) { builtIn[table] = std::move(r); }
    const std::vector<DataValueRow> &rowsOf(const std::string &table) { return builtIn[table]; }

    std::map<std::string, std::vector<DataValueRow>> builtIn;

    Recorder *ui = nullptr;
    fs::path root;
};

TEST_F(ReferenceDataTest, ContributionCorrections)
{
    struct Case {
        int year, month;
        const char *field, *stored, *expected;
    };
    const Case cases[] = {
        {2018, 5, "PODSTAWA_Z", "3554.00", "3554.93"},  {2023, 2, "PODSTAWA_Z", "5224.45", "5224.46"},
        {2024, 1, "PODSTAWA_P", "1273.00", "1272.60"},  {2024, 7, "PODSTAWA_P", "1273.00", "1290.00"},
        {2024, 3, "PODSTAWA_P", "1273.00", "1273.00"},  {2024, 4, "MAX_ODL_Z", "10200.00", "11600.00"},
        {2024, 5, "MAX_ODL_Z", "11600.00", "11600.00"}, {2025, 6, "MAX_ODL_Z", "11600.00", "12900.00"},
        {2026, 8, "MAX_ODL_Z", "12900.00", "14100.00"},
    };
    std::vector<std::vector<std::pair<std::string, Value>>> recs;
    for (const Case &c : cases)
        recs.push_back({{"ROK", Value(c.year)}, {"MIESIAC", Value(c.month)}, {c.field, num(c.stored)}});
    fill("WSPLAC", recs);
    rows("WSPLAC", {});
    Steps run;
    run.UzupelnianieSkladekZUS(rowsOf("WSPLAC"));
    ASSERT_NE(OTWORZZBIOR("WSPLAC"), -1);
    Table &t = *tablePool().table();
    ASSERT_TRUE(t.goTop().isOk());
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "/" + std::to_string(c.month) + " " + c.field);
        EXPECT_EQ(t.get(c.field).asNumber(), *Decimal::parse(c.expected));
        ASSERT_TRUE(t.skip().isOk());
    }
    ZAMKNIJZBIOR();
    EXPECT_TRUE(ui->shown.empty());
}

TEST_F(ReferenceDataTest, ContributionFillsOfAnExistingMonth)
{
    fill("WSPLAC", {
                       {{"ROK", Value(2025)}, {"MIESIAC", Value(3)}}, // PODSTAWA_Z and SWP empty
                       {{"ROK", Value(2025)}, {"MIESIAC", Value(4)}, {"PODSTAWA_Z", num("9999.00")}},
                       {{"ROK", Value(2023)}, {"MIESIAC", Value(1)}, {"MAX_ODL_Z", num("8700.00")}},
                   });
    rows("WSPLAC",
         {
             {{"ROK", Value(2025)},
              {"MIESIAC", Value(3)},
              {"PODSTAWA_Z", num("7000.00")},
              {"SWP", num("8000.00")}},
             {{"ROK", Value(2025)}, {"MIESIAC", Value(4)}, {"SWP", num("0")}, {"MAX_ODL_Z", num("12900.00")}},
             // Ignored: before the year preceding the working year 2025.
             {{"ROK", Value(2023)}, {"MIESIAC", Value(1)}, {"MAX_ODL_Z", num("10200.00")}},
         });
    Steps run;
    run.UzupelnianieSkladekZUS(rowsOf("WSPLAC"));
    auto recs = records("WSPLAC", {"PODSTAWA_Z", "SWP", "MAX_ODL_Z"});
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0][0].asNumber(), *Decimal::parse("7000"));
    EXPECT_EQ(recs[0][1].asNumber(), *Decimal::parse("8000"));
    EXPECT_TRUE(recs[1][1].asNumber().isZero()); // a built-in 0 fills nothing
    EXPECT_EQ(recs[1][2].asNumber(), *Decimal::parse("12900"));
    EXPECT_EQ(recs[2][2].asNumber(), *Decimal::parse("8700"));
    const std::vector<std::string> expected = {
        "Uzupełniono automatycznie podstawę składek ubezpieczenia zdrowotnego od miesiąca Marzec "
        "2025.\r\n\r\n"
        "Nowa kwota to 7000.00 zł\r\n\r\n" +
            kPlace,
        "Uzupełniono automatycznie maksymalne odliczenie ubezpieczenia zdrowotnego od dochodu/zaliczenia do "
        "kosztów "
        "od miesiąca Kwiecień 2025.\r\n\r\nNowa kwota to 12900.00 zł\r\n\r\n" +
            kPlace,
    };
    EXPECT_EQ(ui->texts(MessageKind::Notice), expected);
}

TEST_F(ReferenceDataTest, OldMaximumOf2023IsReplacedWhileThatYearIsCompleted)
{
    globals().set("RokKsiegowy", Value(2024));
    fill("WSPLAC", {{{"ROK", Value(2023)}, {"MIESIAC", Value(1)}, {"MAX_ODL_Z", num("8700.00")}},
                    {{"ROK", Value(2024)}, {"MIESIAC", Value(1)}, {"MAX_ODL_Z", num("8700.00")}}});
    rows("WSPLAC", {{{"ROK", Value(2023)}, {"MIESIAC", Value(1)}, {"MAX_ODL_Z", num("10200.00")}},
                    {{"ROK", Value(2024)}, {"MIESIAC", Value(1)}, {"MAX_ODL_Z", num("11600.00")}}});
    Steps run;
    run.UzupelnianieSkladekZUS(rowsOf("WSPLAC"));
    auto recs = records("WSPLAC", {"MAX_ODL_Z"});
    EXPECT_EQ(recs[0][0].asNumber(), *Decimal::parse("10200"));
    EXPECT_EQ(recs[1][0].asNumber(), *Decimal::parse("8700"));
    EXPECT_EQ(ui->texts(MessageKind::Notice).size(), 1u);
}

TEST_F(ReferenceDataTest, AppendedMonthCarriesTheCompanyRate)
{
    struct Case {
        const char *name;
        const char *earlierReference;
        const char *written;
        const char *sentence;
    };
    const Case cases[] = {
        {"same reference", "1.67", "2.50",
         "Stawka na ubezpieczenie wypadkowe NIE została zmieniona i wynosi 2.50%."},
        {"new reference", "1.80", "1.67",
         "Stawka na ubezpieczenie wypadkowe została zmieniona i wynosi 1.67%."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PULAZBIOROW::zamknijWszystkie();
        fs::remove_all(root / "Tabele");
        ui->shown.clear();
        fill("WSPLAC", {{{"ROK", Value(2025)},
                         {"MIESIAC", Value(1)},
                         {"WYPADKOWE", num("2.50")},
                         {"WYPADKOWEW", num(c.earlierReference)}}});
        rows("WSPLAC", {{{"ROK", Value(2025)},
                         {"MIESIAC", Value(2)},
                         {"WYPADKOWE", num("1.67")},
                         {"WYPADKOWEW", num("1.67")},
                         {"NIEMA", num("1")}}});
        Steps run;
        run.UzupelnianieSkladekZUS(rowsOf("WSPLAC"));
        auto recs = records("WSPLAC", {"MIESIAC", "WYPADKOWE"});
        ASSERT_EQ(recs.size(), 2u);
        EXPECT_EQ(recs[1][1].asNumber(), *Decimal::parse(c.written));
        const std::string notice =
            "Uzupełniono automatycznie składki na ubezpieczenie społeczne, zdrowotne i fundusze "
            "pozaubezpieczeniowe, "
            "koszty uzyskania przychodu i inne dla miesiąca \r\n\r\nLuty 2025.\r\n\r\n" +
            kPlace + ".\r\n\r\n" + c.sentence;
        EXPECT_EQ(ui->texts(MessageKind::Notice), std::vector<std::string>{notice});
    }
}

TEST_F(ReferenceDataTest, TaxScaleFillsOnlyAnEmptyScaleOfAnExistingYear)
{
    fill("ROK", {{{"ROK_KS", Value(2024)}}, {{"ROK_KS", Value(2025)}, {"ILOSC_PR", Value(2)}}});
    rows("ROK", {{{"ROK_KS", Value(2024)}, {"PROG_POD1", num("120000")}, {"STAWKA1", num("12")}},
                 {{"ROK_KS", Value(2025)}, {"PROG_POD1", num("120000")}},
                 {{"ROK_KS", Value(2026)}, {"PROG_POD1", num("120000")}}});
    Steps run;
    run.UzupelnianieSkaliPodatkowej(rowsOf("ROK"));
    auto recs = records("ROK", {"ROK_KS", "PROG_POD1", "STAWKA1"});
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0][1].asNumber(), *Decimal::parse("120000"));
    EXPECT_EQ(recs[0][2].asNumber(), *Decimal::parse("12"));
    EXPECT_TRUE(recs[1][1].asNumber().isZero());
    EXPECT_TRUE(ui->shown.empty());
}

TEST_F(ReferenceDataTest, AssetContributionsAndMileageRatesAreOnlyAdded)
{
    fill("WSST", {{{"ROK", Value(2024)}}});
    fill("STAWKI", {{{"DATA", Value(Date::fromYmd(2023, 1, 17))}}});
    rows("WSST", {{{"ROK", Value(2024)}}, {{"ROK", Value(2025)}}});
    rows("STAWKI",
         {{{"DATA", Value(Date::fromYmd(2023, 1, 17))}}, {{"DATA", Value(Date::fromYmd(2025, 1, 1))}}});
    Steps run;
    run.UzupelnianieSkladekSrodkowTrwalych(rowsOf("WSST"));
    run.UzupelnianieStawekZa1Km(rowsOf("STAWKI"));
    auto wsst = records("WSST", {"ROK"});
    ASSERT_EQ(wsst.size(), 2u);
    EXPECT_EQ(wsst[1][0].asNumber(), Decimal(2025LL));
    auto stawki = records("STAWKI", {"DATA"});
    ASSERT_EQ(stawki.size(), 2u);
    EXPECT_EQ(stawki[1][0].asDate(), Date::fromYmd(2025, 1, 1));
    EXPECT_TRUE(ui->shown.empty());
}

TEST_F(ReferenceDataTest, WorkstationsCompletingTogetherAddEachRowOnce)
{
    fill("WSPLAC", {});
    fill("WSST", {});
    fill("STAWKI", {});
    std::vector<DataValueRow> months;
    // Enough years that the runs overlap: each row walks the whole table.
    for (int year = 2024; year <= 2035; ++year)
        for (int month = 1; month <= 12; ++month)
            months.push_back({{"ROK", Value(year)}, {"MIESIAC", Value(month)}, {"PODSTAWA_Z", num("5000")}});
    rows("WSPLAC", months);
    rows("WSST", {{{"ROK", Value(2025)}}, {{"ROK", Value(2026)}}});
    rows("STAWKI",
         {{{"DATA", Value(Date::fromYmd(2025, 1, 1))}}, {{"DATA", Value(Date::fromYmd(2026, 1, 1))}}});

    // Four workstations start their database runs at the same moment.
    const std::vector<int> results = zv::testing::runTogether(4, [&] {
        Steps run;
        run.UzupelnianieSkladekZUS(rowsOf("WSPLAC"));
        run.UzupelnianieSkladekSrodkowTrwalych(rowsOf("WSST"));
        run.UzupelnianieStawekZa1Km(rowsOf("STAWKI"));
        return Diagnostyka::instance()->errorCount() == 0 ? 0 : 1;
    });
    EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(records("WSPLAC", {"ROK", "MIESIAC"}).size(), months.size());
    EXPECT_EQ(records("WSST", {"ROK"}).size(), 2u);
    EXPECT_EQ(records("STAWKI", {"DATA"}).size(), 2u);
}

TEST_F(ReferenceDataTest, BrokenRowEndsOnlyItsStep)
{
    fill("WSST", {});
    rows("WSST", {{{"NIEMA", Value(1)}}, {{"ROK", Value(2025)}}});
    Steps run;
    const int area = tablePool().current();
    run.UzupelnianieSkladekSrodkowTrwalych(rowsOf("WSST"));
    EXPECT_EQ(tablePool().current(), area);
    EXPECT_TRUE(records("WSST", {"ROK"}).empty());
    EXPECT_EQ(Diagnostyka::instance()->errorCount(), 1u);
}

TEST_F(ReferenceDataTest, SqlRepairsOnlyWithAServer)
{
    rows("WSPLAC", {});
    auto sql = std::make_shared<FakeSql>();
    sql->aTable = {"FIRMA", "bad name;", "KLIENT"};
    {
        Steps run;
        run.UzupelnienieDanych(); // no server: nothing sent
    }
    globals().set("oSqlManager", Value(ObjectRef(sql)));
    sql->aTable = {"FIRMA", "KLIENT"};
    Steps run;
    run.UzupelnienieDanych();
    const std::vector<std::string> expected = {
        "UPDATE FIRMA SET FIRMA_ID = 0 WHERE FIRMA_ID IS NULL",
        "UPDATE KLIENT SET FIRMA_ID = 0 WHERE FIRMA_ID IS NULL",
        "UPDATE OBROTYD SET LPARA = 0 WHERE LPARA IS NULL",
        "UPDATE OBROTYD SET LFAKT = 0 WHERE LFAKT IS NULL",
        "UPDATE OBROTYD SET LFISK = 0 WHERE LFISK IS NULL",
    };
    EXPECT_EQ(sql->sent, expected);
    EXPECT_TRUE(ui->texts(MessageKind::Failure).empty());
    // The first statement that fails ends the repairs, and says which and why.
    sql->sent.clear();
    sql->failOn = "KLIENT";
    run.UzupelnienieDanych();
    EXPECT_EQ(sql->sent.size(), 2u);
    EXPECT_EQ(
        ui->texts(MessageKind::Failure),
        std::vector<std::string>{"Nie naprawiono danych na serwerze SQL (UPDATE KLIENT SET FIRMA_ID = 0 "
                                 "WHERE FIRMA_ID IS NULL): refused"});
    // A table name that is no plain SQL name is never sent, and is named.
    sql->sent.clear();
    sql->failOn.clear();
    sql->aTable = {"FIRMA", "bad name;"};
    run.UzupelnienieDanych();
    EXPECT_TRUE(sql->sent.empty());
    EXPECT_EQ(ui->texts(MessageKind::Failure).back(),
              "Nie naprawiono danych na serwerze SQL: nazwa tabeli \"bad name;\" nie jest prawidłową nazwą "
              "tabeli SQL.");
}

TEST_F(ReferenceDataTest, ConnectionFailureEndsTheProgram)
{
    auto sql = std::make_shared<FakeSql>();
    sql->aTable = {"FIRMA"};
    sql->failOn = "FIRMA";
    globals().declare("oSqlManager", Value(ObjectRef(sql)));
    Steps run;
    // The failure is shown, then the SQL settings window waits for the user
    // (the scripted end-to-end test goes on through it to the end).
    EXPECT_THROW(run.TestowaniePolaczenia(), Recorder::WaitsForUser);
    EXPECT_EQ(sql->sent, std::vector<std::string>{"SELECT * FROM FIRMA WITH (INDEX(0)) WHERE ID = 0"});
    EXPECT_EQ(
        ui->texts(MessageKind::Failure),
        std::vector<std::string>{
            "Wystąpił problem w trakcie połączenia z bazą danych SQL.\r\n\r\nBłąd w trakcie odczytu danych z "
            "tabeli. Brak komunikatu błędu.\r\n\r\nW celu rozwiązania problemu należy poprawić konfigurację "
            "programu, a następnie spróbować ponownie"});
}

} // namespace
} // namespace zv

namespace zv {
namespace {

TEST_F(ReferenceDataTest, AFailedWriteIsReportedAndTheNextStepRuns)
{
    fill("WSST", {});
    fill("STAWKI", {});
    rows("WSST", {{{"ROK", Value(2024)}}, {{"ROK", Value(2025)}}});
    rows("STAWKI", {{{"DATA", Value(Date::fromYmd(2025, 1, 1))}}});
    Steps run;
    // The disk fails the first write of the step (a full disk, say).
    os::failNthOperation(os::FaultPoint::Write, 1);
    run.UzupelnianieSkladekSrodkowTrwalych(rowsOf("WSST"));
    os::clearFaults();
    run.UzupelnianieStawekZa1Km(rowsOf("STAWKI"));
    const std::vector<std::string> failures = ui->texts(MessageKind::Failure);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].starts_with("Nie można zapisać danych w tabeli WSST: ")) << failures[0];
    EXPECT_EQ(records("STAWKI", {"DATA"}).size(), 1u);
}

} // namespace
} // namespace zv
