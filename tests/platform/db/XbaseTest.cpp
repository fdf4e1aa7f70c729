// Work areas, the table pool, the table functions and the query layer as
// the program calls them.
#include "platform/db/Xbase.h"
#include "platform/db/InstanceLock.h"
#include "platform/db/KnownMatches.h"

#include "DbfBuilder.h"
#include "TestDir.h"
#include "platform/db/QueryWalk.h"
#include "platform/os/FaultInjection.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "support/QuerySteps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace zv {
namespace {

using test::TestDir;

// A caller that asks a failed step for its row never reads "no rows": a
// debug build stops there, a release build raises the failure.
TEST(QueryStepTest, AFailureAskedForItsRowIsRaisedNotReadAsNoRows)
{
    const QueryStep failed = QueryStep::failure(Status::ioError("POZ.dbf: błąd odczytu"));
#ifdef NDEBUG
    EXPECT_THROW({ EXPECT_FALSE(failed.found()); }, RuntimeError);
#else
    EXPECT_DEATH({ EXPECT_FALSE(failed.found()); }, "handled before its row");
#endif
    EXPECT_FALSE(QueryStep::none().found());
    EXPECT_TRUE(QueryStep::row().found());
}

// A position (SYMBOL, NUMER, CENA), deleted or not.
struct Position {
    std::vector<std::string> fields;
    bool deleted = false;
};

class XbaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        std::filesystem::create_directories(dir / "Tabele");
        for (const char *year : {"2024", "2025"})
            std::filesystem::create_directories(dir / year);
        makeTable(dir / "Tabele/ROK",
                  {{"ROK_KS", FieldType::Numeric, 4, 0}, {"NAZWA", FieldType::Character, 10, 0}},
                  {{Value(2024), Value("F1")}, {Value(2025), Value("F10")}, {Value(2026), Value("O'Brien")}});
        makeTable(dir / "2024/FIRMA", {{"NAZWA", FieldType::Character, 20, 0}}, {{Value("Firma 2024")}});
        makeTable(dir / "2025/FIRMA", {{"NAZWA", FieldType::Character, 20, 0}}, {{Value("Firma 2025")}});
        tablePool().setResolver([this](std::string_view name, int year) -> Result<TableLocation> {
            std::string n(name);
            if (n == "FIRMA")
                return TableLocation{dir / (std::to_string(year ? year : 2025) + "/FIRMA"), {"NAZWA"}, true};
            if (n == "ROK")
                return TableLocation{dir / "Tabele/ROK", {"STR(ROK_KS,4)", "NAZWA"}, false};
            if (n == "POZ")
                return TableLocation{dir / "Tabele/POZ", {}, false};
            return Status::notFound(n + ": not in the catalogue");
        });
    }
    void TearDown() override { resetSession(); }

    static void makeTable(const std::string &path, const FieldList &fields,
                          const std::vector<std::vector<Value>> &rows)
    {
        auto t = Table::create(path, fields);
        ASSERT_TRUE(t) << t.status().toString();
        for (const auto &row : rows) {
            ASSERT_TRUE((*t)->append());
            for (size_t i = 0; i < row.size(); ++i)
                ASSERT_TRUE((*t)->set(int(i), row[i]));
        }
        ASSERT_TRUE((*t)->close());
    }

    // Positions written as other programs write them.
    void writePositions(const std::vector<Position> &positions = {
                            {{"WZ ", "     5", "    1.50"}},
                            {{"WZ", "5", "1.5"}}, // left-aligned, fewer decimals
                            {{"PZ ", " 5.000", "    2.00"}},
                            {{"WZ ", "     5", "    1.50"}, true},
                            {{"WZ ", "", ""}},     // blanks read as zero
                            {{"WZ ", "abc", "x"}}, // no number reads as zero
                        }) const
    {
        test::DbfBuilder table(0x03);
        table.driver(0x64).field({"SYMBOL", 'C', 3}).field({"NUMER", 'N', 6}).field({"CENA", 'N', 8, 2});
        for (const Position &p : positions)
            table.record(p.fields, p.deleted);
        std::ofstream(dir / "Tabele/POZ.dbf", std::ios::binary) << table.build();
    }

    static std::string text(std::string_view field)
    {
        std::string s = tablePool().table()->get(field).asText();
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }

    TestDir dir;
};

TEST_F(XbaseTest, OpeningAndClosingAreas)
{
    TablePool &pool = tablePool();
    EXPECT_EQ(OTWORZZBIOR("ROK"), 1);
    EXPECT_EQ(OTWORZZBIOR("firma"), -1) << "catalogue names are upper case";
    EXPECT_EQ(pool.lastError().kind(), Status::Kind::NotFound);
    EXPECT_EQ(pool.current(), 1);
    EXPECT_EQ(OTWORZZBIOR("FIRMA"), 2);
    EXPECT_EQ(text("NAZWA"), "Firma 2025");
    EXPECT_EQ(OTWORZZBIOR(dir / "2024/firma"), 3); // a path, any letter case
    EXPECT_EQ(text("NAZWA"), "Firma 2024");
    EXPECT_EQ(OTWORZZBIOR("SELECT * FROM ROK WHERE ROK_KS=2025"), 4);
    EXPECT_EQ(text("NAZWA"), "F10");
    ZAMKNIJZBIOR();
    EXPECT_EQ(pool.current(), 3);
    ASSERT_TRUE(pool.select(2));
    ZAMKNIJZBIOR(); // the area opened last: 3
    EXPECT_EQ(pool.table(3), nullptr);
    EXPECT_EQ(pool.current(), 2);
    ZAMKNIJZBIOR();
    EXPECT_EQ(pool.current(), 1);

    // The single-instance lock lives outside the pool.
    auto lock = InstanceLock::acquire(dir / "Tabele/ROK.DBF");
    ASSERT_TRUE(lock) << lock.status().toString();
    PULAZBIOROW::zamknijWszystkie();
    EXPECT_EQ(pool.openCount(), 0);
    EXPECT_EQ(pool.current(), 0);
    auto second = InstanceLock::acquire(dir / "Tabele/ROK.DBF");
    ASSERT_FALSE(second);
    EXPECT_EQ(second.status().kind(), Status::Kind::Busy);
}

TEST_F(XbaseTest, PhantomRecordAndLockedAppend)
{
    ASSERT_EQ(OTWORZZBIOR("ROK"), 1);
    Table &t = *tablePool().table();
    ASSERT_TRUE(t.goBottom());
    ASSERT_TRUE(t.skip());
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recno(), 4u);
    EXPECT_EQ(t.get("ROK_KS").asNumber(), Decimal(0));
    EXPECT_FALSE(RECLOCK()) << "the phantom record cannot be locked";

    ASSERT_TRUE(RECAPPEND(true));
    EXPECT_EQ(t.recno(), 4u);
    EXPECT_TRUE(t.isLocked(4));
    ASSERT_TRUE(t.set("ROK_KS", Value(2027)));
    RECUNLOCK();
    EXPECT_FALSE(t.set("ROK_KS", Value(2028))) << "no write after the unlock";
    ASSERT_TRUE(t.goTo(2));
    USUNREKORD();
    std::vector<long long> years;
    for (Status s = t.goTop(); !t.eof(); s = t.skip())
        years.push_back(t.get("ROK_KS").asNumber().toInteger());
    EXPECT_EQ(years, (std::vector<long long>{2024, 2026, 2027}));
    EXPECT_EQ(t.recordCount(), 4u);
}

TEST_F(XbaseTest, ForcedLockWaitsBoundedlyThenRaises)
{
    ASSERT_EQ(OTWORZZBIOR("ROK"), 1);
    auto other = Table::open(dir / "Tabele/ROK");
    ASSERT_TRUE(other);
    ASSERT_TRUE((*other)->lockFile());
    EXPECT_FALSE(RECLOCK());
    Table::setForceWait(std::chrono::milliseconds(300));
    auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(FORCERECLOCK(), RuntimeError);
    EXPECT_THROW(FORCEFILELOCK(), RuntimeError);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
    Table::setForceWait(std::chrono::milliseconds(10000));
    ASSERT_TRUE((*other)->unlockFile());
    FORCERECLOCK();
    EXPECT_TRUE(tablePool().table()->isLocked(1));
}

// The record and file functions on an empty work area, and reopening an
// area that holds no table, refuse with the area named, in Polish.
TEST_F(XbaseTest, AnAreaWithoutATableIsRefusedInPolish)
{
    const struct {
        const char *name;
        void (*call)();
    } cases[] = {
        {"FORCERECLOCK", FORCERECLOCK}, {"USUNREKORD", USUNREKORD}, {"FORCEFILELOCK", FORCEFILELOCK}};
    for (const auto &c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.name << " did not raise";
        } catch (const RuntimeError &e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string(c.name) + ": w bieżącym obszarze roboczym nie jest otwarta żadna tabela");
        }
    }
    ASSERT_EQ(OTWORZZBIOR("ROK"), 1);
    const Status reopened = tablePool().reopen(2);
    EXPECT_EQ(reopened.message(), "w obszarze roboczym 2 nie jest otwarta żadna tabela");
}

TEST_F(XbaseTest, QueriesBindTheirValues)
{
    struct Case {
        const char *text;
        std::vector<Value> params;
        std::string outcome; // "row", "no row" or the failure
        const char *name;    // NAZWA of the row found
    };
    const Case cases[] = {
        {"FROM ROK WHERE ROK_KS={1}", {Value(2025)}, "row", "F10"},
        {"SELECT * FROM ROK WHERE NAZWA={1}", {Value("F1")}, "row", "F1"}, // whole texts: F1 is not F10
        {"FROM ROK WHERE NAZWA={1}", {Value("F")}, "no row", ""},
        {"FROM ROK WHERE NAZWA={1}", {Value("x' OR '1'='1")}, "no row", ""},
        {"FROM ROK WHERE NAZWA={1} AND ROK_KS={2}", {Value("O'Brien"), Value(2026)}, "row", "O'Brien"},
        {"FROM ROK WHERE NAZWA='O''Brien'", {}, "row", "O'Brien"},
        {"FROM ROK WHERE ROK_KS=2024", {}, "row", "F1"},
        // A table that has no file yet holds no rows.
        {"FROM POZ WHERE NUMER={1}", {Value(1)}, "no row", ""},
        // What cannot be asked is a failure, never "no rows".
        {"FROM ROK WHERE BRAK={1}",
         {Value(1)},
         "failed: " + missingField("ROK", "BRAK") + " potrzebnego w zapytaniu",
         ""},
        {"FROM ROK WHERE", {}, "failed: ", ""},
        {"#SELECT * FROM ROK", {}, "failed: Serwer SQL nie jest skonfigurowany.", ""},
    };
    TablePool &pool = tablePool();
    for (const Case &c : cases) {
        ASSERT_EQ(OTWORZZBIOR("FIRMA"), 1);
        const std::string outcome = testing::described(XQL(c.text, c.params));
        if (c.outcome == "failed: ")
            EXPECT_TRUE(outcome.starts_with(c.outcome) && outcome.size() > c.outcome.size()) << c.text;
        else
            EXPECT_EQ(outcome, c.outcome) << c.text;
        if (outcome == "row") {
            EXPECT_EQ(pool.current(), 2) << c.text;
            EXPECT_EQ(text("NAZWA"), c.name) << c.text;
            XQLCLOSE();
        }
        EXPECT_EQ(pool.current(), 1) << c.text;
        EXPECT_EQ(pool.openCount(), 1) << c.text;
        PULAZBIOROW::zamknijWszystkie();
    }
}

// A table that is there and cannot be opened or read: each query function
// gives the failure with the file's name, and nothing stays open.
TEST_F(XbaseTest, AQueryThatCannotReadItsTableFailsWithTheReason)
{
    writePositions();
    const char *query = "FROM POZ WHERE SYMBOL={1}";
    const struct {
        const char *what;
        std::function<std::string()> ask;
    } steps[] = {
        {"XQL", [&] { return testing::described(XQL(query, {Value("PZ")})); }},
        {"XQLEXISTS", [&] { return testing::described(XQLEXISTS(query, {Value("PZ")})); }},
        {"KnownMatches", [&] { return testing::described(KnownMatches(query).exists({Value("PZ")})); }},
        {"walkQuery", [&] { return walkQuery(query, {Value("PZ")}, [] {}).toString(); }},
        {"OTWORZZBIOR",
         [&] {
             return OTWORZZBIOR(std::string("SELECT * ") + query) < 0 ? tablePool().lastError().toString()
                                                                      : std::string("opened");
         }},
    };
    for (const bool refused : {true, false}) {
        for (const auto &step : steps) {
            SCOPED_TRACE(std::string(step.what) +
                         (refused ? ": the open refused" : ": the records unreadable"));
            if (refused)
                os::failOpensOf("POZ.dbf");
            else
                os::failReadsOf("POZ.dbf", 0);
            const std::string outcome = step.ask();
            os::clearFaults();
            EXPECT_NE(outcome.find("POZ"), std::string::npos) << outcome;
            EXPECT_EQ(outcome.find("row"), std::string::npos) << outcome;
            EXPECT_NE(outcome, "opened");
            EXPECT_NE(outcome, "OK");
            EXPECT_EQ(tablePool().openCount(), 0) << outcome;
            EXPECT_TRUE(tablePool().queries().empty()) << outcome;
        }
    }
}

// A step after the first row that cannot read its record: XQLNEXT says so,
// the query stays open until XQLCLOSE, and the walk over it hands the
// failure on and closes it.
TEST_F(XbaseTest, AFailedStepOfAnOpenQueryIsNotItsEnd)
{
    writePositions();
    const std::uintmax_t size = std::filesystem::file_size(dir / "Tabele/POZ.dbf");
    const std::vector<Value> wz{Value("WZ")};
    const char *query = "FROM POZ WHERE SYMBOL={1}";

    // The last records cannot be read: the rows before them come, then the
    // failure, and the query stays open for its XQLCLOSE.
    os::failReadsOf("POZ.dbf", size - 20);
    std::vector<std::string> steps{testing::described(XQL(query, wz))};
    while (steps.back() == "row")
        steps.push_back(testing::described(XQLNEXT()));
    os::clearFaults();
    EXPECT_TRUE(steps.back().starts_with("failed: ")) << ::testing::PrintToString(steps);
    EXPECT_NE(steps.back().find("POZ"), std::string::npos) << steps.back();
    if (steps.size() > 1) {
        EXPECT_EQ(tablePool().queries().size(), 1u);
        XQLCLOSE();
    }
    EXPECT_EQ(tablePool().openCount(), 0);

    os::failReadsOf("POZ.dbf", size - 20);
    const Status walked = walkQuery(query, wz, [] {});
    os::clearFaults();
    EXPECT_FALSE(walked.isOk());
    EXPECT_NE(walked.message().find("POZ"), std::string::npos) << walked.message();
    EXPECT_EQ(tablePool().openCount(), 0);
    EXPECT_TRUE(tablePool().queries().empty());
}

// The walk over a query's rows: every row, a stop, a failure of the visit,
// and an exception from it; the query closes each time.
TEST_F(XbaseTest, TheQueryWalkVisitsStopsAndClosesWhateverHappens)
{
    writePositions();
    const char *query = "FROM POZ WHERE SYMBOL={1}";
    std::vector<uint32_t> seen;
    EXPECT_TRUE(walkQuery(query, {Value("WZ")}, [&seen] { seen.push_back(XQLRECNO()); }).isOk());
    EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 5, 6}));

    seen.clear();
    EXPECT_TRUE(walkQuery(query, {Value("WZ")}, [&seen] {
                    seen.push_back(XQLRECNO());
                    return seen.size() < 2;
                }).isOk());
    EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2}));

    const Status refused = walkQuery(query, {Value("WZ")}, [] { return Status::busy("rekord zajęty"); });
    EXPECT_EQ(refused.message(), "rekord zajęty");

    EXPECT_THROW((void)walkQuery(query, {Value("WZ")}, []() -> void { throw RuntimeError("przerwano"); }),
                 RuntimeError);
    EXPECT_EQ(tablePool().openCount(), 0);
    EXPECT_TRUE(tablePool().queries().empty());
    EXPECT_TRUE(walkQuery(query, {Value("XX")}, [] { ADD_FAILURE() << "no row matches"; }).isOk());
}

// Queries look text and number conditions up by value instead of reading
// every record: the same records in the same order as a full walk, whatever
// spelling a number has on disk, and still right after writes of our own
// and of another process.
TEST_F(XbaseTest, QueriesLookValuesUpAsAWalkComparesThem)
{
    writePositions();
    const auto found = [](const char *query, std::vector<Value> params) {
        std::vector<uint32_t> recnos;
        const Status walked = walkQuery(query, params, [&recnos] { recnos.push_back(XQLRECNO()); });
        EXPECT_TRUE(walked.isOk()) << query << ": " << walked.message();
        return recnos;
    };
    struct Case {
        const char *query;
        std::vector<Value> params;
        std::vector<uint32_t> recnos;
    };
    const std::vector<Case> cases = {
        {"FROM POZ WHERE SYMBOL={1} AND NUMER={2}", {Value("WZ"), Value(5)}, {1, 2}},
        {"FROM POZ WHERE NUMER={1}", {Value(*Decimal::parse("5.00"))}, {1, 2, 3}},
        {"FROM POZ WHERE CENA={1}", {Value("1.5")}, {1, 2}},
        {"FROM POZ WHERE NUMER={1}", {Value(0)}, {5, 6}},
        {"FROM POZ WHERE SYMBOL={1}", {Value("WZ   ")}, {1, 2, 5, 6}},
        {"FROM POZ WHERE SYMBOL={1}", {Value("XX")}, {}},
        {"FROM POZ WHERE NUMER={1}", {Value("pięć")}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(found(c.query, c.params), c.recnos) << c.query;

    // The lookup itself: every record that holds the values, deleted ones too.
    auto poz = Table::open(dir / "Tabele/POZ");
    ASSERT_TRUE(poz);
    auto candidates = (*poz)->recordsHolding({1}, {Value(5)});
    ASSERT_TRUE(candidates);
    EXPECT_EQ(*candidates, (std::vector<uint32_t>{1, 2, 3, 4}));

    // Our writes: a record changed to match and one appended.
    ASSERT_TRUE((*poz)->goTo(3));
    ASSERT_TRUE((*poz)->lockRecord());
    ASSERT_TRUE((*poz)->setText(0, "WZ"));
    ASSERT_TRUE((*poz)->append());
    ASSERT_TRUE((*poz)->setText(0, "WZ"));
    ASSERT_TRUE((*poz)->setNumber(1, Decimal(5)));
    ASSERT_TRUE((*poz)->unlockAll());
    const char *wz5 = "FROM POZ WHERE SYMBOL={1} AND NUMER={2}";
    EXPECT_EQ(found(wz5, {Value("WZ"), Value(5)}), (std::vector<uint32_t>{1, 2, 3, 7}));

    // Another process's write.
    pid_t pid = ::fork();
    if (pid == 0) {
        auto c = Table::open(dir / "Tabele/POZ");
        bool ok = c && (*c)->goTo(1) && (*c)->lockRecord() && (*c)->setNumber(1, Decimal(6)) && (*c)->close();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(found(wz5, {Value("WZ"), Value(5)}), (std::vector<uint32_t>{2, 3, 7}));
}

// One pass answers what the queries would: every yes it gives is a record
// the query finds; questions it cannot key are left to the query.
TEST_F(XbaseTest, KnownMatchesAnswerAsTheQueriesWould)
{
    writePositions();
    struct Case {
        const char *query;
        std::vector<Value> params;
        bool fromPass; // keyed by the pass, else always left to the query
    };
    const std::vector<Case> cases = {
        {"FROM POZ WHERE SYMBOL={1} AND NUMER={2}", {Value("WZ"), Value(5)}, true},
        {"FROM POZ WHERE SYMBOL={1} AND NUMER={2}", {Value("WZ   "), Value(*Decimal::parse("5.00"))}, true},
        {"FROM POZ WHERE SYMBOL={1} AND NUMER={2}", {Value("PZ"), Value(5)}, true},
        {"FROM POZ WHERE SYMBOL={1} AND NUMER={2}", {Value("PZ"), Value(6)}, true},
        {"FROM POZ WHERE SYMBOL={1} AND NUMER={2}", {Value("W"), Value(5)}, true},
        {"FROM POZ WHERE SYMBOL={1} AND NUMER={2}", {Value("WZ"), Value(0)}, true},
        {"FROM POZ WHERE SYMBOL='PZ' AND CENA={1}", {Value(2)}, true},
        {"FROM POZ WHERE SYMBOL='PZ' AND CENA={1}", {Value(*Decimal::parse("1.5"))}, true},
        {"FROM POZ WHERE SYMBOL={1} AND CENA={2}", {Value("WZ"), Value(*Decimal::parse("1.50"))}, true},
        {"FROM POZ WHERE NUMER={1}", {Value("5")}, false}, // a text for a number
        {"FROM POZ WHERE NUMER={1}", {}, false},           // no value
        {"FROM POZ WHERE OPIS={1}", {Value("x")}, false},  // no such field
        {"FROM BRAK WHERE NUMER={1}", {Value(5)}, false},  // no such table
        {"FROM FIRMA WHERE NAZWA={1} AND ROK={2}", {Value("Firma 2024"), Value(2024)}, true},
        {"FROM FIRMA WHERE NAZWA={1} AND ROK={2}", {Value("Firma 2024"), Value(2025)}, true},
        {"FROM FIRMA WHERE NAZWA={1}", {Value("Firma 2025")}, true},
    };
    std::map<std::string, KnownMatches> passes;
    for (const Case &c : cases) {
        KnownMatches &known = passes.try_emplace(c.query, c.query).first->second;
        const std::string expected = testing::described(XQLEXISTS(c.query, c.params));
        EXPECT_EQ(known.seen(c.params), c.fromPass && expected == "row") << c.query;
        EXPECT_EQ(testing::described(known.exists(c.params)), expected) << c.query;
        EXPECT_EQ(tablePool().current(), 0) << c.query;
        EXPECT_EQ(tablePool().openCount(), 0) << c.query;
    }

    // A record written after the pass: not in the pass, found by the query.
    KnownMatches &known = passes.at("FROM POZ WHERE SYMBOL={1} AND NUMER={2}");
    auto poz = Table::open(dir / "Tabele/POZ");
    ASSERT_TRUE(poz);
    ASSERT_TRUE((*poz)->append());
    ASSERT_TRUE((*poz)->setText(0, "PZ"));
    ASSERT_TRUE((*poz)->setNumber(1, Decimal(6)));
    ASSERT_TRUE((*poz)->close());
    EXPECT_FALSE(known.seen({Value("PZ"), Value(6)}));
    EXPECT_EQ(testing::described(known.exists({Value("PZ"), Value(6)})), "row");
}

// Records of one document lie side by side, often byte for byte alike: a
// pass keys each run once, and a record that differs only in a later field,
// or repeats a run after another, is still keyed.
TEST_F(XbaseTest, KnownMatchesKeyRunsOfLikeRecords)
{
    writePositions({
        {{"PZ ", "     5", "    2.00"}},
        {{"PZ ", "     5", "    2.00"}},
        {{"PZ ", "     5", "    3.00"}},
        {{"WZ ", "     7", "    4.00"}, true},
        {{"WZ ", "     5", "    3.00"}},
        {{"WZ ", "     5", "    3.00"}},
        {{"PZ ", "     5", "    3.00"}},
        {{"PZ ", "     5", "    5.00"}},
    });
    const char *query = "FROM POZ WHERE SYMBOL={1} AND CENA={2}";
    KnownMatches known(query);
    for (const auto &[symbol, cena] : std::vector<std::pair<const char *, int>>{
             {"PZ", 2}, {"PZ", 3}, {"PZ", 5}, {"WZ", 3}, {"WZ", 4}, {"WZ", 2}, {"PZ", 4}}) {
        const std::vector<Value> params{Value(symbol), Value(cena)};
        EXPECT_EQ(known.seen(params), testing::described(XQLEXISTS(query, params)) == "row")
            << symbol << " " << cena;
    }
    EXPECT_TRUE(known.seen({Value("PZ"), Value(5)})) << "the last record, after a run";
    EXPECT_FALSE(known.seen({Value("WZ"), Value(4)})) << "a deleted record";
}

TEST_F(XbaseTest, QueryResultIsWritableAndPerYearTablesFollowRok)
{
    ASSERT_EQ(testing::described(XQL("FROM FIRMA WHERE ROK={1}", {Value(2024)})), "row");
    EXPECT_EQ(text("NAZWA"), "Firma 2024");
    EXPECT_EQ(XQLRECNO(), 1u);
    ASSERT_TRUE(RECLOCK());
    ASSERT_TRUE(tablePool().table()->set("NAZWA", Value("Nowa nazwa")));
    RECUNLOCK();
    XQLCLOSE();
    EXPECT_EQ(tablePool().current(), 0);
    EXPECT_EQ(testing::described(
                  XQLEXISTS("FROM FIRMA WHERE NAZWA={1} AND ROK={2}", {Value("Nowa nazwa"), Value(2024)})),
              "row");
    EXPECT_EQ(testing::described(XQLEXISTS("FROM FIRMA WHERE NAZWA={1}", {Value("Nowa nazwa")})), "no row")
        << "2025 by default";
    EXPECT_EQ(tablePool().openCount(), 0);

    ASSERT_EQ(testing::described(XQL("FROM ROK WHERE NAZWA={1}", {Value("F1")})), "row");
    EXPECT_EQ(testing::described(XQLNEXT()), "no row");
    XQLCLOSE();
}

TEST_F(XbaseTest, ParsedConditionsReadBackAsTheSameValues)
{
    std::string text = XQLPARSE("NAZWA={1} AND ROK_KS={2}", {Value("O'Brien"), Value(2026)});
    EXPECT_EQ(text, "NAZWA='O''Brien' AND ROK_KS=2026");
    EXPECT_EQ(testing::described(XQLEXISTS("FROM ROK WHERE " + text)), "row");
    EXPECT_EQ(XQLPARSE("DATA = {1}", {Value(Date::fromYmd(2025, 1, 31))}), "DATA = '20250131'");
}

TEST_F(XbaseTest, RecordWalkerSeeksAndStops)
{
    ENUMERATORREKORDOW walker("ROK", 2);
    walker.Seek = "F1";
    ASSERT_TRUE(walker.Otworz().isOk());
    std::vector<std::string> names;
    for (QueryStep step = walker.Nastepny(); testing::described(step) == "row"; step = walker.Nastepny())
        names.push_back(text("NAZWA"));
    EXPECT_EQ(names, (std::vector<std::string>{"F1", "F10"}));
    EXPECT_TRUE(walker.Zamknij().isOk());

    std::atomic<bool> cancel = false;
    ENUMERATORREKORDOW all("ROK");
    all.ustawAnuluj(&cancel);
    ASSERT_TRUE(all.Otworz().isOk());
    ASSERT_EQ(testing::described(all.Nastepny()), "row");
    ASSERT_EQ(testing::described(all.Nastepny()), "row");
    ASSERT_EQ(testing::described(all.Poprzedni()), "row");
    EXPECT_EQ(text("NAZWA"), "F1");
    EXPECT_EQ(testing::described(all.Poprzedni()), "no row") << "before the first";
    cancel = true;
    EXPECT_EQ(testing::described(all.Nastepny()), "no row");
    EXPECT_TRUE(all.Zamknij().isOk());
    EXPECT_EQ(tablePool().openCount(), 0);

    // A table with no file yet is walked as an empty one.
    ENUMERATORREKORDOW none("POZ");
    ASSERT_TRUE(none.Otworz().isOk());
    EXPECT_EQ(testing::described(none.Nastepny()), "no row");
}

// The record walker meets a table it cannot open or read: the failure with
// the file's name, whichever step meets it, never the end of the table.
TEST_F(XbaseTest, RecordWalkerTellsAFailureFromTheEnd)
{
    writePositions();
    const std::uintmax_t size = std::filesystem::file_size(dir / "Tabele/POZ.dbf");
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "the open refused" : "the last records unreadable");
        if (refused)
            os::failOpensOf("POZ.dbf");
        else
            os::failReadsOf("POZ.dbf", size - 20);
        ENUMERATORREKORDOW walker("POZ");
        const Status opened = walker.Otworz();
        std::string step = opened ? std::string() : "failed: " + opened.message();
        if (opened)
            while ((step = testing::described(walker.Nastepny())) == "row")
                ;
        os::clearFaults();
        EXPECT_TRUE(step.starts_with("failed: ")) << step;
        EXPECT_NE(step.find("POZ"), std::string::npos) << step;
        EXPECT_TRUE(walker.Zamknij().isOk());
        EXPECT_EQ(tablePool().openCount(), 0);
    }
}

} // namespace
} // namespace zv
