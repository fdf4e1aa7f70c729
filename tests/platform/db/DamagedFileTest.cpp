// Damaged tables and memo files are refused with Corruption naming the file,
// layouts we do not read with NotSupported; either way nothing changes on
// disk and nothing crashes.
#include "platform/db/Table.h"

#include "TestDir.h"

#include <gtest/gtest.h>

#include <functional>

namespace zv {
namespace {

using test::TestDir;

struct Damage {
    const char *what;
    Flavor flavor;
    std::function<void(std::string &dbf, std::string &memo)> apply;
    const char *message;          // part of the expected message
    bool failsOnMemoRead = false; // the table opens; reading the memo fails
    Status::Kind kind = Status::Kind::Corruption;
};

void put32(std::string &s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + size_t(i)] = char(v >> (8 * i));
}

const Damage kDamages[] = {
    {"empty file", Flavor::DBase, [](std::string &d, std::string &) { d.clear(); }, "the file is empty"},
    {"shorter than a header", Flavor::DBase, [](std::string &d, std::string &) { d.resize(20); },
     "shorter than a table header"},
    {"cut inside the header", Flavor::DBase, [](std::string &d, std::string &) { d.resize(40); },
     "ends inside the header"},
    {"unknown version", Flavor::DBase, [](std::string &d, std::string &) { d[0] = char(0x99); },
     "unknown table version byte 0x99, a layout this program does not read", false,
     Status::Kind::NotSupported},
    {"dBASE 7 table", Flavor::DBase, [](std::string &d, std::string &) { d[0] = char(0x04); },
     "a dBASE 7 table (version byte 0x04)", false, Status::Kind::NotSupported},
    {"encrypted table", Flavor::DBase, [](std::string &d, std::string &) { d[15] = 1; }, "encrypted", false,
     Status::Kind::NotSupported},
    {"header length too short", Flavor::DBase, [](std::string &d, std::string &) { d[8] = 10, d[9] = 0; },
     "header length 10 is too short"},
    {"count larger than the file", Flavor::DBase, [](std::string &d, std::string &) { put32(d, 4, 3); },
     "record count 3 disagrees with the file size"},
    {"last record cut", Flavor::DBase, [](std::string &d, std::string &) { d.resize(d.size() - 5); },
     "disagrees with the file size"},
    {"unknown field type", Flavor::DBase, [](std::string &d, std::string &) { d[32 + 11] = 'X'; },
     "field 'NAZWA' has type X, which this program does not read", false, Status::Kind::NotSupported},
    {"field type no dBASE table holds", Flavor::DBase,
     [](std::string &d, std::string &) { d[32 + 11] = 'Q'; },
     "field 'NAZWA' has type Q, which a dBASE table does not hold", false, Status::Kind::NotSupported},
    {"type byte of damage", Flavor::DBase, [](std::string &d, std::string &) { d[32 + 11] = char(0xF3); },
     "field 1: field 'NAZWA' has an unknown type"},
    {"date of length 3", Flavor::DBase, [](std::string &d, std::string &) { d[32 + 32 + 16] = 3; },
     "field 2: field 'DATA' of type D has length 3 instead of 8"},
    {"record length wrong", Flavor::DBase, [](std::string &d, std::string &) { d[10] = char(d[10] + 1); },
     "record length"},
    {"descriptors not terminated", Flavor::DBase, [](std::string &d, std::string &) { d[32 + 3 * 32] = 'X'; },
     "not terminated"},
    {"memo file missing", Flavor::DBase, [](std::string &, std::string &m) { m = "<none>"; },
     "memo file T.dbt is missing"},
    {"memo header cut", Flavor::Fox, [](std::string &, std::string &m) { m.resize(6); },
     "memo file shorter than its header"},
    {"memo next block past the end", Flavor::DBase, [](std::string &, std::string &m) { put32(m, 0, 999); },
     "next free memo block 999 lies past the end"},
    {"memo block past the end", Flavor::DBase,
     [](std::string &d, std::string &) { d.replace(d.size() - 11, 10, "      9999"); },
     "memo block 9999 lies outside the file", true},
    {"fox memo length past the end", Flavor::Fox,
     [](std::string &, std::string &m) { m[512 + 64 + 4] = char(0x7F); }, "past the end of the file", true},
};

class DamagedFileTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFileTest, IsRefusedAndLeftAlone)
{
    const Damage &damage = GetParam();
    TestDir dir;
    std::string memoExt = damage.flavor == Flavor::Fox ? ".fpt" : ".dbt";
    {
        auto t = Table::create(dir / "T",
                               {{"NAZWA", FieldType::Character, 6, 0},
                                {"DATA", FieldType::Date, 8, 0},
                                {"OPIS", FieldType::Memo, 0, 0}},
                               damage.flavor);
        ASSERT_TRUE(t);
        for (const char *text : {"jeden", "dwa"}) {
            ASSERT_TRUE((*t)->append());
            ASSERT_TRUE((*t)->setText(0, text));
            ASSERT_TRUE((*t)->setMemo(2, text));
        }
        ASSERT_TRUE((*t)->close());
    }
    std::string dbf = test::readBytes(dir / "T.dbf");
    std::string memo = test::readBytes(dir / ("T" + memoExt));
    damage.apply(dbf, memo);
    test::writeBytes(dir / "T.dbf", dbf);
    if (memo == "<none>")
        std::filesystem::remove(dir / ("T" + memoExt));
    else
        test::writeBytes(dir / ("T" + memoExt), memo);

    Status status;
    auto t = Table::open(dir / "T");
    if (damage.failsOnMemoRead) {
        ASSERT_TRUE(t) << t.status().toString();
        ASSERT_TRUE((*t)->goTo(2));
        auto text = (*t)->getMemo(2);
        ASSERT_FALSE(text);
        status = text.status();
        ASSERT_TRUE((*t)->close());
    } else {
        ASSERT_FALSE(t);
        status = t.status();
    }
    EXPECT_EQ(status.kind(), damage.kind) << status.toString();
    EXPECT_NE(status.message().find(damage.message), std::string::npos) << status.message();
    EXPECT_EQ(status.message().rfind("T.", 0), 0u) << "names the file: " << status.message();
    EXPECT_EQ(test::readBytes(dir / "T.dbf"), dbf);
    if (memo != "<none>") {
        EXPECT_EQ(test::readBytes(dir / ("T" + memoExt)), memo);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFileTest, ::testing::ValuesIn(kDamages),
                         [](const auto &info) { return test::caseName(info.param.what); });

} // namespace
} // namespace zv
