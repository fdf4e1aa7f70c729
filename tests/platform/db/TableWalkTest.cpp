// The one table walk: every live record once, in order; a step that fails
// ends the walk with its error within a bounded number of steps.
#include "platform/db/TableWalk.h"

#include "platform/os/FaultInjection.h"

#include "TestDir.h"

#include <gtest/gtest.h>

#include <filesystem>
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
