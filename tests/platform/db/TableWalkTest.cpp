// The one table walk: every live record once, in order; a step that fails
// ends the walk with its error within a bounded number of steps.
#include "platform/db/TableWalk.h"

#include "platform/os/FaultInjection.h"

#include "TestDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zv::test {
namespace {

constexpr int kRecords = 20000; // far more than one read window holds

std::unique_ptr<Table> numbered(const TestDir &dir, int count)
{
    auto t =
        Table::create(dir / "walk", {{"N", FieldType::Numeric, 6, 0}, {"OPIS", FieldType::Character, 60, 0}});
    EXPECT_TRUE(t.isOk());
    Table &table = **t;
    for (int i = 1; i <= count; ++i) {
        EXPECT_TRUE(table.append().isOk());
        EXPECT_TRUE(table.setNumber(0, Decimal(i)).isOk());
    }
    EXPECT_TRUE(table.flush().isOk());
    return std::move(*t);
}

TEST(TableWalk, VisitsEveryLiveRecordOnceAndStopsWhenAsked)
{
    TestDir dir;
    auto table = numbered(dir, 6);
    for (uint32_t r : {2u, 5u}) {
        ASSERT_TRUE(table->goTo(r).isOk());
        ASSERT_TRUE(table->setDeleted(true).isOk());
    }
    std::vector<long long> seen;
    EXPECT_TRUE(walkTable(*table, [&] { seen.push_back(table->getNumber(0).toInteger()); }).isOk());
    EXPECT_EQ(seen, (std::vector<long long>{1, 3, 4, 6}));

    seen.clear();
    EXPECT_TRUE(walkTable(*table, [&] {
                    seen.push_back(table->getNumber(0).toInteger());
                    return seen.size() < 2;
                }).isOk());
    EXPECT_EQ(seen, (std::vector<long long>{1, 3}));

    // The visit's own failure ends the walk and is its result.
    seen.clear();
    const Status failed = walkTable(*table, [&] {
        seen.push_back(table->getNumber(0).toInteger());
        return seen.size() == 3 ? Status::ioError("zapis odrzucony") : Status::ok();
    });
    EXPECT_EQ(failed.message(), "zapis odrzucony");
    EXPECT_EQ(seen.size(), 3u);
}

// A table that becomes unreadable in the middle of a walk: cut short by
// another program, or a disk that fails from some byte on. Either way the
// walk ends with the error, having visited no more records than there are.
TEST(TableWalk, ATableCutShortMidWalkEndsTheWalkWithTheError)
{
    enum class Damage { CutShort, ReadFails };
    for (Damage damage : {Damage::CutShort, Damage::ReadFails}) {
        SCOPED_TRACE(damage == Damage::CutShort ? "cut short" : "read fails");
        TestDir dir;
        auto table = numbered(dir, kRecords);
        const std::string file = table->path();
        const uint64_t half = std::filesystem::file_size(file) / 2;
        long visits = 0;
        const Status walked = walkTable(*table, [&] {
            if (++visits == 10) {
                if (damage == Damage::CutShort)
                    std::filesystem::resize_file(file, half);
                else
                    os::failReadsOf(std::filesystem::path(file).filename().string(), half);
            }
            return visits <= 2 * kRecords; // a bound the walk must never reach
        });
        os::clearFaults();
        EXPECT_FALSE(walked.isOk()) << visits;
        EXPECT_LT(visits, kRecords) << walked.toString();
        EXPECT_GE(visits, 10);
    }
}

// Back from a record to the first: every live record once, in the table's
// order, stopping when asked.
TEST(TableWalk, TheBackwardWalkVisitsEveryLiveRecordBackToTheFirst)
{
    TestDir dir;
    auto table = numbered(dir, 6);
    for (uint32_t r : {2u, 6u}) {
        ASSERT_TRUE(table->goTo(r).isOk());
        ASSERT_TRUE(table->setDeleted(true).isOk());
    }
    const auto back = [&table](std::optional<uint32_t> from, std::size_t stopAfter) {
        std::vector<long long> seen;
        EXPECT_TRUE((from ? table->goTo(*from) : table->goBottom()).isOk());
        const Status walked = walkBackFromHere(*table, [&] {
            seen.push_back(table->getNumber(0).toInteger());
            return seen.size() < stopAfter;
        });
        EXPECT_TRUE(walked.isOk()) << walked.message();
        return seen;
    };
    EXPECT_EQ(back(std::nullopt, 99), (std::vector<long long>{5, 4, 3, 1}));
    EXPECT_EQ(back(4u, 99), (std::vector<long long>{4, 3, 1}));
    EXPECT_EQ(back(1u, 99), (std::vector<long long>{1}));
    EXPECT_EQ(back(std::nullopt, 2), (std::vector<long long>{5, 4}));

    // An empty table, and one past its end: nothing to visit.
    TestDir other;
    auto empty = numbered(other, 0);
    EXPECT_TRUE(walkBackFromHere(*empty, [] { ADD_FAILURE() << "no record"; }).isOk());
}

// A table cut short behind a backward walk ends it with the error.
TEST(TableWalk, ATableCutShortBehindABackwardWalkEndsItWithTheError)
{
    TestDir dir;
    auto table = numbered(dir, kRecords);
    const std::string file = table->path();
    const uint64_t half = std::filesystem::file_size(file) / 2;
    ASSERT_TRUE(table->goBottom().isOk());
    long visits = 0;
    const Status walked = walkBackFromHere(*table, [&] {
        if (++visits == 10)
            std::filesystem::resize_file(file, half);
        return visits <= 2 * kRecords;
    });
    EXPECT_FALSE(walked.isOk()) << visits;
    EXPECT_LT(visits, kRecords) << walked.toString();
    EXPECT_GE(visits, 10);
}

// Rows whose step stays on the record it was on at one place, as a
// damaged order could: what the walks ask of a table, no more.
class RowsThatStick {
public:
    RowsThatStick(std::vector<uint32_t> recnos, uint32_t sticksOn)
        : m_recnos(std::move(recnos)), m_sticksOn(sticksOn)
    {}
    bool eof() const { return m_at >= m_recnos.size(); }
    bool bof() const { return m_bof; }
    uint32_t recno() const { return eof() ? uint32_t(m_recnos.size() + 1) : m_recnos[m_at]; }
    const std::string &path() const { return m_path; }
    Status goTop()
    {
        m_at = 0;
        m_bof = m_recnos.empty();
        return Status::ok();
    }
    Status skip(long n = 1)
    {
        m_bof = false;
        if (!eof() && recno() == m_sticksOn)
            return Status::ok();
        if (n > 0)
            ++m_at;
        else if (m_at == 0)
            m_bof = true;
        else
            --m_at;
        return Status::ok();
    }
    void goLast() { m_at = m_recnos.size() - 1; }

private:
    std::vector<uint32_t> m_recnos;
    uint32_t m_sticksOn;
    std::size_t m_at = 0;
    bool m_bof = false;
    std::string m_path = "/dane/2026/WPISY.dbf";
};

// A step that leaves the table where it was ends the walk with an error
// naming the table and the record, instead of visiting it for ever.
TEST(TableWalk, AStepThatDoesNotMoveEndsTheWalkWithTheError)
{
    const struct {
        bool backward;
        uint32_t sticksOn;
        std::vector<uint32_t> visited;
        std::string error; // empty: the walk ends well
    } cases[] = {
        {false,
         3,
         {1, 2, 3},
         "/dane/2026/WPISY.dbf: przejście do następnego rekordu nie powiodło się (rekord 3)"},
        {false, 1, {1}, "/dane/2026/WPISY.dbf: przejście do następnego rekordu nie powiodło się (rekord 1)"},
        {false, 99, {1, 2, 3, 4}, ""},
        {true,
         2,
         {4, 3, 2},
         "/dane/2026/WPISY.dbf: przejście do poprzedniego rekordu nie powiodło się (rekord 2)"},
        {true, 4, {4}, "/dane/2026/WPISY.dbf: przejście do poprzedniego rekordu nie powiodło się (rekord 4)"},
        {true, 99, {4, 3, 2, 1}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.backward ? "backward" : "forward") + ", sticking on " +
                     std::to_string(c.sticksOn));
        RowsThatStick rows({1, 2, 3, 4}, c.sticksOn);
        std::vector<uint32_t> visited;
        const auto visit = [&] {
            visited.push_back(rows.recno());
            return visited.size() < 100; // a bound the walk must never reach
        };
        Status walked;
        if (c.backward) {
            rows.goLast();
            walked = walkBackFromHere(rows, visit);
        } else {
            walked = walkTable(rows, visit);
        }
        EXPECT_EQ(visited, c.visited);
        EXPECT_EQ(walked.message(), c.error);
        EXPECT_EQ(walked.isOk(), c.error.empty());
    }
}

TEST(TableWalk, AFailingFirstStepIsTheWalksError)
{
    TestDir dir;
    auto table = numbered(dir, 3);
    os::failReadsOf("walk.dbf", 0);
    long visits = 0;
    const Status walked = walkTable(*table, [&] { ++visits; });
    os::clearFaults();
    EXPECT_FALSE(walked.isOk());
    EXPECT_NE(walked.toString().find("błąd odczytu"), std::string::npos) << walked.toString();
    EXPECT_EQ(visits, 0);
}

} // namespace
} // namespace zv::test
