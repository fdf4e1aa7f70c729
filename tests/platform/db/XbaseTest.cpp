// Work areas, the table pool, the table functions and the query layer as
// the program calls them.
#include "platform/db/Xbase.h"
#include "platform/db/InstanceLock.h"

#include "TestDir.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zv {
namespace {

using test::TestDir;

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

TEST_F(XbaseTest, QueriesBindTheirValues)
{
    struct Case {
        const char *text;
        std::vector<Value> params;
        bool found;
        const char *name; // NAZWA of the row found
    };
    const Case cases[] = {
        {"FROM ROK WHERE ROK_KS={1}", {Value(2025)}, true, "F10"},
        {"SELECT * FROM ROK WHERE NAZWA={1}", {Value("F1")}, true, "F1"}, // whole texts: F1 is not F10
        {"FROM ROK WHERE NAZWA={1}", {Value("F")}, false, ""},
        {"FROM ROK WHERE NAZWA={1}", {Value("x' OR '1'='1")}, false, ""},
        {"FROM ROK WHERE NAZWA={1} AND ROK_KS={2}", {Value("O'Brien"), Value(2026)}, true, "O'Brien"},
        {"FROM ROK WHERE NAZWA='O''Brien'", {}, true, "O'Brien"},
        {"FROM ROK WHERE ROK_KS=2024", {}, true, "F1"},
        {"FROM ROK WHERE BRAK={1}", {Value(1)}, false, ""},
        {"FROM ROK WHERE", {}, false, ""},
        {"#SELECT * FROM ROK", {}, false, ""},
    };
    TablePool &pool = tablePool();
    for (const Case &c : cases) {
        ASSERT_EQ(OTWORZZBIOR("FIRMA"), 1);
        bool found = XQL(c.text, c.params);
        EXPECT_EQ(found, c.found) << c.text;
        if (found) {
            EXPECT_EQ(pool.current(), 2) << c.text;
            EXPECT_EQ(text("NAZWA"), c.name) << c.text;
            XQLCLOSE();
        }
        EXPECT_EQ(pool.current(), 1) << c.text;
        EXPECT_EQ(pool.openCount(), 1) << c.text;
        PULAZBIOROW::zamknijWszystkie();
    }
    EXPECT_FALSE(XQL("#SELECT 1"));
    EXPECT_EQ(pool.lastError().message(), "SQL manager: not configured");
}

TEST_F(XbaseTest, QueryResultIsWritableAndPerYearTablesFollowRok)
{
    ASSERT_TRUE(XQL("FROM FIRMA WHERE ROK={1}", {Value(2024)}));
    EXPECT_EQ(text("NAZWA"), "Firma 2024");
    EXPECT_EQ(XQLRECNO(), 1u);
    ASSERT_TRUE(RECLOCK());
    ASSERT_TRUE(tablePool().table()->set("NAZWA", Value("Nowa nazwa")));
    RECUNLOCK();
    XQLCLOSE();
    EXPECT_EQ(tablePool().current(), 0);
    EXPECT_TRUE(XQLEXISTS("FROM FIRMA WHERE NAZWA={1} AND ROK={2}", {Value("Nowa nazwa"), Value(2024)}));
    EXPECT_FALSE(XQLEXISTS("FROM FIRMA WHERE NAZWA={1}", {Value("Nowa nazwa")})) << "2025 by default";
    EXPECT_EQ(tablePool().openCount(), 0);

    ASSERT_TRUE(XQL("FROM ROK WHERE NAZWA={1}", {Value("F1")}));
    EXPECT_FALSE(XQLNEXT());
}

TEST_F(XbaseTest, ParsedConditionsReadBackAsTheSameValues)
{
    std::string text = XQLPARSE("NAZWA={1} AND ROK_KS={2}", {Value("O'Brien"), Value(2026)});
    EXPECT_EQ(text, "NAZWA='O''Brien' AND ROK_KS=2026");
    EXPECT_TRUE(XQLEXISTS("FROM ROK WHERE " + text));
    EXPECT_EQ(XQLPARSE("DATA = {1}", {Value(Date::fromYmd(2025, 1, 31))}), "DATA = '20250131'");
}

TEST_F(XbaseTest, RecordWalkerSeeksAndStops)
{
    ENUMERATORREKORDOW walker("ROK", 2);
    walker.Seek = "F1";
    ASSERT_TRUE(walker.Otworz());
    std::vector<std::string> names;
    while (walker.Nastepny())
        names.push_back(text("NAZWA"));
    EXPECT_EQ(names, (std::vector<std::string>{"F1", "F10"}));
    walker.Zamknij();

    std::atomic<bool> cancel = false;
    ENUMERATORREKORDOW all("ROK");
    all.ustawAnuluj(&cancel);
    ASSERT_TRUE(all.Otworz());
    ASSERT_TRUE(all.Nastepny());
    ASSERT_TRUE(all.Nastepny());
    ASSERT_TRUE(all.Poprzedni());
    EXPECT_EQ(text("NAZWA"), "F1");
    cancel = true;
    EXPECT_FALSE(all.Nastepny());
    all.Zamknij();
    EXPECT_EQ(tablePool().openCount(), 0);
}

} // namespace
} // namespace zv
