#include "platform/db/Table.h"

#include "DbfBuilder.h"
#include "TestDir.h"
#include "platform/os/Clock.h"
#include "platform/os/FaultInjection.h"
#include "platform/runtime/CodePage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>

namespace zv {
namespace {

using test::TestDir;

FieldList sampleFields(Flavor flavor)
{
    FieldList f = {
        {"NAZWA", FieldType::Character, 20, 0}, {"KWOTA", FieldType::Numeric, 10, 2},
        {"ILOSC", FieldType::Numeric, 5, 0},    {"WSP", FieldType::Float, 8, 3},
        {"DATA", FieldType::Date, 8, 0},        {"AKTYWNY", FieldType::Logical, 1, 0},
        {"UWAGI", FieldType::Memo, 0, 0},
    };
    if (flavor == Flavor::Fox) {
        f.push_back({"LICZNIK", FieldType::Integer, 4, 0});
        f.push_back({"PROCENT", FieldType::Binary, 8, 0});
        f.push_back({"CENA", FieldType::Currency, 8, 4});
        f.push_back({"CZAS", FieldType::DateTime, 8, 0});
    }
    return f;
}

struct Row {
    const char *name;
    const char *amount;
    int count;
    const char *factor;
    int y, m, d; // no Date in static data: its constants may not be set up yet
    bool active;
    std::string memo;
};

const std::array<Row, 3> kRows = {{
    {"Zażółć gęślą jaźń", "-1234.50", 7, "0.125", 2025, 3, 31, true, "Notatka ąę\r\ndruga linia"},
    {"ŁÓDŹ Sp. z o.o.", "99999.99", 0, "-1.000", 0, 0, 0, false, ""},
    {"x", "0.07", -12, "3.000", 1999, 12, 1, true, std::string(1500, 'm')},
}};

void fill(Table &t, const Row &r)
{
    ASSERT_TRUE(t.setText(0, r.name));
    ASSERT_TRUE(t.setNumber(1, *Decimal::parse(r.amount)));
    ASSERT_TRUE(t.setNumber(2, Decimal(r.count)));
    ASSERT_TRUE(t.setNumber(3, *Decimal::parse(r.factor)));
    ASSERT_TRUE(t.setDate(4, r.y ? Date::fromYmd(r.y, r.m, r.d) : Date()));
    ASSERT_TRUE(t.setLogical(5, r.active));
    ASSERT_TRUE(t.setMemo(6, r.memo));
}

class TableFileTest : public ::testing::TestWithParam<Flavor> {
protected:
    void SetUp() override
    {
        os::processClock().setToday(std::chrono::year_month_day{std::chrono::year(2026),
                                                                std::chrono::month(5), std::chrono::day(17)});
    }
    void TearDown() override { os::processClock().reset(); }
    TestDir dir;
};

TEST_P(TableFileTest, ValuesSurviveWriteAndReopen)
{
    Flavor flavor = GetParam();
    std::string path = dir / "Proba";
    {
        auto t = Table::create(path, sampleFields(flavor), flavor);
        ASSERT_TRUE(t) << t.status().toString();
        for (const Row &r : kRows) {
            ASSERT_TRUE((*t)->append());
            fill(**t, r);
            if (flavor == Flavor::Fox) {
                ASSERT_TRUE((*t)->setNumber(7, Decimal(-42)));
                ASSERT_TRUE((*t)->setNumber(8, *Decimal::parse("2.5")));
                ASSERT_TRUE((*t)->setNumber(9, *Decimal::parse("12.3456")));
                ASSERT_TRUE((*t)->setDate(10, Date::fromYmd(2024, 2, 29)));
            }
        }
        ASSERT_TRUE((*t)->close());
    }
    auto t = Table::open(path);
    ASSERT_TRUE(t) << t.status().toString();
    Table &table = **t;
    EXPECT_EQ(table.recordCount(), 3u);
    EXPECT_EQ(table.alias(), "PROBA");
    EXPECT_EQ(table.header().languageDriver, 0x64);
    EXPECT_EQ(table.header().lastUpdate.year, 2026);
    EXPECT_EQ(table.header().lastUpdate.month, 5);
    EXPECT_EQ(table.header().lastUpdate.day, 17);
    ASSERT_TRUE(table.goTop());
    for (const Row &r : kRows) {
        ASSERT_FALSE(table.eof());
        std::string name = table.getText(0);
        EXPECT_EQ(name.substr(0, name.find_last_not_of(' ') + 1), r.name);
        EXPECT_EQ(table.getNumber(1).toString(), r.amount);
        EXPECT_EQ(table.getNumber(2), Decimal(r.count));
        EXPECT_EQ(table.getNumber(3).toString(), r.factor);
        EXPECT_EQ(table.getDate(4).toStored(), r.y ? Date::fromYmd(r.y, r.m, r.d).toStored() : "        ");
        EXPECT_EQ(table.getLogical(5), r.active);
        auto memo = table.getMemo(6);
        ASSERT_TRUE(memo) << memo.status().toString();
        EXPECT_EQ(*memo, r.memo);
        if (flavor == Flavor::Fox) {
            EXPECT_EQ(table.getNumber(7), Decimal(-42));
            EXPECT_EQ(table.getNumber(8).toString(), "2.5");
            EXPECT_EQ(table.getNumber(9).toString(), "12.3456");
            EXPECT_EQ(table.getDate(10), Date::fromYmd(2024, 2, 29));
        }
        ASSERT_TRUE(table.skip());
    }
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.recno(), 4u); // the phantom record
    EXPECT_EQ(table.getText(0), std::string(20, ' '));
}

INSTANTIATE_TEST_SUITE_P(Flavors, TableFileTest, ::testing::Values(Flavor::DBase, Flavor::Fox));

TEST(TableFile, DeletedRecordsAreHiddenUnlessAskedFor)
{
    TestDir dir;
    auto t = Table::create(dir / "d", {{"K", FieldType::Numeric, 3, 0}});
    ASSERT_TRUE(t);
    Table &table = **t;
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(table.append());
        ASSERT_TRUE(table.setNumber(0, Decimal(i)));
    }
    for (uint32_t r : {1u, 3u, 5u}) {
        ASSERT_TRUE(table.goTo(r));
        ASSERT_TRUE(table.setDeleted(true));
    }
    auto walk = [&] {
        std::vector<long long> seen;
        EXPECT_TRUE(table.goTop());
        while (!table.eof()) {
            seen.push_back(table.getNumber(0).toInteger());
            EXPECT_TRUE(table.skip());
        }
        return seen;
    };
    EXPECT_EQ(walk(), (std::vector<long long>{2, 4}));
    ASSERT_TRUE(table.goBottom());
    EXPECT_EQ(table.recno(), 4u);
    ASSERT_TRUE(table.skip(-1));
    EXPECT_EQ(table.recno(), 2u);
    ASSERT_TRUE(table.skip(-1));
    EXPECT_TRUE(table.bof());
    EXPECT_EQ(table.recno(), 2u);
    table.setShowDeleted(true);
    EXPECT_EQ(walk(), (std::vector<long long>{1, 2, 3, 4, 5}));
    EXPECT_EQ(table.recordCount(), 5u);

    ASSERT_TRUE(table.pack());
    EXPECT_EQ(walk(), (std::vector<long long>{2, 4}));
    ASSERT_TRUE(table.close());
    auto reopened = Table::open(dir / "d");
    ASSERT_TRUE(reopened) << reopened.status().toString();
    EXPECT_EQ((*reopened)->recordCount(), 2u);
    EXPECT_EQ((*reopened)->pack().kind(), Status::Kind::InvalidArgument) << "shared tables are not packed";
}

TEST(TableFile, FieldsAreFoundByNameInAnyCase)
{
    TestDir dir;
    // Another program's names: national letters (code page 852), a small letter.
    const std::string file = test::DbfBuilder(0x03)
                                 .driver(0x64)
                                 .field({"NAZWA", 'C', 10})
                                 .field({"NUMERA", 'N', 5})
                                 .field({"NOTKA", 'C', 5})
                                 .field({encode("ILOŚĆ", CodePage::Cp852).bytes, 'N', 5})
                                 .field({"uwagi", 'C', 5})
                                 .record({"a", "1", "b", "2", "c"})
                                 .build();
    std::FILE *out = std::fopen((dir / "n.dbf").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), out), file.size());
    ASSERT_EQ(std::fclose(out), 0);
    auto t = Table::open(dir / "n.dbf");
    ASSERT_TRUE(t) << t.status().toString();
    const struct {
        const char *name;
        int field;
    } cases[] = {
        {"NAZWA", 0}, {"nazwa", 0},   {"Nazwa   ", 0}, {"NUMERA", 1}, {"numerA", 1},
        {"NOTKA", 2}, {"ILOŚĆ", 3},   {"ilość", 3},    {"UWAGI", 4},  {"uwagi", 4},
        {"NAZW", -1}, {"NAZWAA", -1}, {"", -1},        {"   ", -1},   {"X", -1},
    };
    // Each name asked twice (the second time where it was found before), and
    // then from one buffer that holds each name in turn, as a caller reusing
    // its string does: where a name was found is no answer for another.
    for (int round = 0; round < 2; ++round)
        for (const auto &c : cases)
            EXPECT_EQ((*t)->fieldIndex(c.name), c.field) << "'" << c.name << "'";
    std::string reused;
    reused.reserve(32);
    for (int round = 0; round < 2; ++round)
        for (const auto &c : cases) {
            reused = c.name;
            EXPECT_EQ((*t)->fieldIndex(reused), c.field) << "'" << c.name << "' in a reused buffer";
        }
}

TEST(TableFile, RefusedWritesLeaveTheFieldAsItWas)
{
    TestDir dir;
    auto t = Table::create(dir / "w",
                           {{"NAZWA", FieldType::Character, 10, 0}, {"KWOTA", FieldType::Numeric, 6, 2}});
    ASSERT_TRUE(t);
    Table &table = **t;
    ASSERT_TRUE(table.append());
    ASSERT_TRUE(table.setText(0, "Łódź"));
    ASSERT_TRUE(table.setNumber(1, *Decimal::parse("999.99")));
    struct Case {
        const char *what;
        Status status;
        const char *expected; // the whole message
    };
    const Case cases[] = {
        {"euro sign", table.setText(0, "5 €"),
         "w.dbf: pole NAZWA: tekst \"5 €\" zawiera znaki, których nie można zapisać w stronie kodowej 852"},
        {"cyrillic", table.setText(0, "Жук"),
         "w.dbf: pole NAZWA: tekst \"Жук\" zawiera znaki, których nie można zapisać w stronie kodowej 852"},
        {"too wide", table.setNumber(1, *Decimal::parse("1000.00")),
         "w.dbf: pole KWOTA: liczba 1000.00 nie mieści się w polu (długość 6, miejsca po przecinku 2)"},
        {"text into number", table.setText(1, "12"), "w.dbf: field KWOTA holds no text"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.status.kind(), Status::Kind::InvalidArgument) << c.what;
        EXPECT_EQ(c.status.message(), c.expected) << c.what;
    }
    EXPECT_EQ(table.getText(0), "Łódź      ");
    EXPECT_EQ(table.getNumber(1).toString(), "999.99");
    // A number is rounded half away from zero to the field's decimals.
    ASSERT_TRUE(table.setNumber(1, *Decimal::parse("-0.005")));
    EXPECT_EQ(std::string(table.raw(1)), " -0.01");
}

TEST(TableFile, SharedWritesNeedTheRecordLock)
{
    TestDir dir;
    {
        auto t = Table::create(dir / "s", {{"N", FieldType::Numeric, 4, 0}});
        ASSERT_TRUE(t);
        ASSERT_TRUE((*t)->append());
        ASSERT_TRUE((*t)->close());
    }
    auto t = Table::open(dir / "S.DBF");
    ASSERT_TRUE(t);
    Table &table = **t;
    Status s = table.setNumber(0, Decimal(5));
    EXPECT_FALSE(s);
    EXPECT_NE(s.message().find("not locked"), std::string::npos);
    ASSERT_TRUE(table.lockRecord());
    ASSERT_TRUE(table.lockRecord()); // our own lock again
    ASSERT_TRUE(table.setNumber(0, Decimal(5)));
    ASSERT_TRUE(table.unlockRecord());
    // Appending in shared mode leaves the new record current and locked.
    ASSERT_TRUE(table.append());
    EXPECT_EQ(table.recno(), 2u);
    EXPECT_TRUE(table.isLocked(2));
    ASSERT_TRUE(table.setNumber(0, Decimal(6)));
    ASSERT_TRUE(table.unlockAll());

    auto other = Table::open(dir / "s");
    ASSERT_TRUE(other);
    EXPECT_EQ((*other)->recordCount(), 2u);
    ASSERT_TRUE((*other)->goTo(2));
    EXPECT_EQ((*other)->getNumber(0), Decimal(6));
    // Another handle in this process conflicts like another process would.
    ASSERT_TRUE(table.lockRecord(2));
    EXPECT_EQ((*other)->lockRecord(2).kind(), Status::Kind::Busy);
    EXPECT_EQ((*other)->lockFile().kind(), Status::Kind::Busy);
    ASSERT_TRUE(table.unlockAll());
    EXPECT_TRUE((*other)->lockFile());
    EXPECT_EQ(table.lockRecord(1).kind(), Status::Kind::Busy);
}

} // namespace
} // namespace zv

namespace zv {
namespace {

TEST(TableFile, PackMovesLiveRecordsAcrossReadBlocks)
{
    test::TestDir dir;
    auto t = Table::create(dir / "p", {{"N", FieldType::Numeric, 7, 0}});
    ASSERT_TRUE(t);
    Table &table = **t;
    constexpr int kCount = 400000; // more than one read block of 8-byte records
    for (int i = 1; i <= kCount; ++i) {
        ASSERT_TRUE(table.append());
        ASSERT_TRUE(table.setNumber(0, Decimal(i)));
        if (i % 3 == 0) {
            ASSERT_TRUE(table.setDeleted(true));
        }
    }
    ASSERT_TRUE(table.pack());
    EXPECT_EQ(table.recordCount(), uint32_t(kCount - kCount / 3));
    long long expected = 1, checked = 0;
    for (Status s = table.goTop(); !table.eof(); s = table.skip(), ++checked) {
        ASSERT_EQ(table.getNumber(0), Decimal(expected)) << "record " << table.recno();
        expected += expected % 3 == 2 ? 2 : 1;
    }
    EXPECT_EQ(checked, kCount - kCount / 3);
}

// A record copied as its bytes lands whole, with its deleted flag, under
// the same rules as any append: counted on disk, locked when shared, and
// refused when it does not fit or names a block of another memo file.
// The stored bytes of a record, deleted flag first.
std::string storedRecord(Table &t, uint32_t recno)
{
    auto bytes = t.recordBytes(recno);
    return bytes ? std::string(reinterpret_cast<const char *>(*bytes), t.header().recordLength)
                 : std::string();
}

TEST(TableFile, CopiedRecordsArriveAsTheyWere)
{
    TestDir dir;
    const FieldList fields = {{"NAZWA", FieldType::Character, 10, 0},
                              {"KWOTA", FieldType::Numeric, 8, 2},
                              {"UWAGI", FieldType::Memo, 10, 0}};
    auto made = Table::create(dir / "z", fields);
    ASSERT_TRUE(made);
    Table &source = **made;
    ASSERT_TRUE(source.append());
    ASSERT_TRUE(source.setText(0, "Łódź"));
    ASSERT_TRUE(source.setNumber(1, *Decimal::parse("12.50")));
    ASSERT_TRUE(source.setDeleted(true));
    ASSERT_TRUE(source.append());
    ASSERT_TRUE(source.setMemo(2, "notatka"));
    ASSERT_TRUE(source.flush());
    const std::string plain = storedRecord(source, 1), withMemo = storedRecord(source, 2);
    ASSERT_TRUE(Table::create(dir / "k", fields));

    struct Case {
        const char *what;
        std::string record;
        const char *refusal; // nullptr: appended
    };
    const Case cases[] = {
        {"a deleted record", plain, nullptr},
        {"one byte short", plain.substr(1), "bytes, not"},
        {"a block of another memo file", withMemo, "another memo file"},
    };
    auto copy = Table::open(dir / "k");
    ASSERT_TRUE(copy);
    Table &shared = **copy;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t before = shared.recordCount();
        Status s = shared.appendRecord(c.record);
        if (!c.refusal) {
            ASSERT_TRUE(s) << s.toString();
            EXPECT_TRUE(shared.isLocked(shared.recno()));
            ASSERT_TRUE(shared.unlockRecord());
            EXPECT_EQ(shared.recordCount(), before + 1);
            continue;
        }
        EXPECT_EQ(s.kind(), Status::Kind::InvalidArgument);
        EXPECT_NE(s.message().find(c.refusal), std::string::npos) << s.message();
        EXPECT_EQ(shared.recordCount(), before);
    }
    ASSERT_TRUE(shared.close());

    auto back = Table::open(dir / "k", OpenOptions{.readOnly = true});
    ASSERT_TRUE(back);
    Table &t = **back;
    ASSERT_EQ(t.recordCount(), 1u);
    auto bytes = t.recordBytes(1);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(*bytes), t.header().recordLength), plain);
    t.setShowDeleted(true);
    ASSERT_TRUE(t.goTo(1));
    EXPECT_TRUE(t.isDeleted());
    EXPECT_EQ(t.getText(0), "Łódź      ");
    EXPECT_EQ(t.getNumber(1).toString(), "12.50");
    EXPECT_EQ(t.appendRecord(plain).kind(), Status::Kind::InvalidArgument); // read-only
}

// Blocks of copied records: checked whole before anything is written, then
// one write of the records and the count after them.
TEST(TableFile, BlocksOfCopiedRecordsArriveWholeOrNotAtAll)
{
    TestDir dir;
    const FieldList fields = {{"NAZWA", FieldType::Character, 10, 0}, {"UWAGI", FieldType::Memo, 10, 0}};
    auto made = Table::create(dir / "z", fields);
    ASSERT_TRUE(made);
    Table &source = **made;
    for (const char *name : {"Łódź", "Kraków", "Gdańsk"}) {
        ASSERT_TRUE(source.append());
        ASSERT_TRUE(source.setText(0, name));
    }
    ASSERT_TRUE(source.setDeleted(true));
    ASSERT_TRUE(source.append());
    ASSERT_TRUE(source.setMemo(1, "notatka"));
    ASSERT_TRUE(source.flush());
    const std::string three = storedRecord(source, 1) + storedRecord(source, 2) + storedRecord(source, 3);
    const std::string withMemo = storedRecord(source, 4);

    auto created = Table::create(dir / "k", fields);
    ASSERT_TRUE(created);
    Table &k = **created;
    ASSERT_TRUE(k.append()); // pending in the buffer: written before the block
    ASSERT_TRUE(k.setText(0, "pierwszy"));
    struct Case {
        const char *what;
        std::string records;
        const char *refusal; // nullptr: appended
    };
    const Case cases[] = {
        {"three records", three, nullptr},
        {"no record", "", nullptr},
        {"a record and a half", three.substr(0, three.size() / 2), "no whole number"},
        {"one record of the block points into another memo file", three + withMemo, "another memo file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t before = k.recordCount();
        Status s = k.appendRecords(c.records);
        if (c.refusal) {
            EXPECT_EQ(s.kind(), Status::Kind::InvalidArgument);
            EXPECT_NE(s.message().find(c.refusal), std::string::npos) << s.message();
            EXPECT_EQ(k.recordCount(), before);
            continue;
        }
        ASSERT_TRUE(s) << s.toString();
        const uint32_t added = uint32_t(c.records.size() / k.header().recordLength);
        EXPECT_EQ(k.recordCount(), before + added);
        if (added) {
            EXPECT_EQ(k.recno(), k.recordCount());
        }
    }
    EXPECT_EQ(k.getText(0), "Gdańsk    ");
    EXPECT_TRUE(k.isDeleted());
    ASSERT_TRUE(k.close());

    auto shared = Table::open(dir / "k");
    ASSERT_TRUE(shared);
    EXPECT_EQ((*shared)->appendRecords(three).kind(), Status::Kind::InvalidArgument); // not held alone
    ASSERT_TRUE((*shared)->close());
    auto back = Table::open(dir / "k", OpenOptions{.readOnly = true});
    ASSERT_TRUE(back);
    Table &t = **back;
    ASSERT_EQ(t.recordCount(), 4u);
    EXPECT_EQ(t.tail().wholeRecords, 0u);
    EXPECT_EQ(t.tail().partialBytes, 0u);
    auto bytes = t.recordBytes(2);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(*bytes), 3 * t.header().recordLength), three);
    EXPECT_EQ(t.appendRecords(three).kind(), Status::Kind::InvalidArgument); // read-only
}

// A write of the block that fails leaves the count as it was and none of
// the block's records behind it for a repair to count: the records are
// written first, the count after them at the flush, a failure after the
// records cuts them away again, and the table refuses to go on.
TEST(TableFile, FailedBlockWriteCountsNoneOfItsRecords)
{
    TestDir dir;
    const FieldList fields = {{"NAZWA", FieldType::Character, 10, 0}};
    std::string block;
    for (const char *name : {"jeden", "dwa", "trzy"})
        block += " " + (std::string(name) + "          ").substr(0, 10);
    for (int nth = 1; nth <= 3; ++nth) { // the records, the end mark, the count
        SCOPED_TRACE("write " + std::to_string(nth) + " fails");
        auto created = Table::create(dir / ("t" + std::to_string(nth)), fields);
        ASSERT_TRUE(created);
        Table &t = **created;
        ASSERT_TRUE(t.appendRecords(block.substr(0, 11)));
        ASSERT_TRUE(t.flush());
        os::failNthOperation(os::FaultPoint::Write, nth);
        Status s = t.appendRecords(block);
        if (s)
            s = t.flush();
        os::clearFaults();
        EXPECT_EQ(s.kind(), Status::Kind::IOError);
        const Status again = t.appendRecords(block); // until reopened
        EXPECT_EQ(again.kind(), Status::Kind::IOError);
        // The refusal carries the first failure's reason.
        EXPECT_EQ(again.message(), "t" + std::to_string(nth) +
                                       ".dbf: wcześniejszy zapis do tabeli nie powiódł się (" + s.message() +
                                       "); tabelę trzeba otworzyć ponownie");
        (void)t.close();
        auto back = Table::open(dir / ("t" + std::to_string(nth)), OpenOptions{.readOnly = true});
        ASSERT_TRUE(back);
        EXPECT_EQ((*back)->recordCount(), 1u);
        EXPECT_EQ((*back)->tail().wholeRecords, 0u);
        EXPECT_EQ((*back)->tail().partialBytes, 0u);
        EXPECT_EQ(std::filesystem::file_size(dir / ("t" + std::to_string(nth) + ".dbf")),
                  (*back)->header().dataEnd() + 1);
    }
}

// One record appended, by a table held alone (buffered, written at the
// flush) or shared (written at once under the append lock): a write that
// fails, the record's or the count's after it, leaves the count as it was
// and nothing behind it for a repair to count.
TEST(TableFile, AFailedAppendLeavesNoRecordPastTheCount)
{
    const FieldList fields = {{"NAZWA", FieldType::Character, 10, 0}};
    for (const bool held : {true, false}) {
        for (int nth = 1; nth <= 2; ++nth) { // the record with its end mark, the count
            SCOPED_TRACE(std::string(held ? "held" : "shared") + ", write " + std::to_string(nth) + " fails");
            TestDir dir;
            const std::string path = dir / "t.dbf";
            {
                auto created = Table::create(path, fields);
                ASSERT_TRUE(created);
                ASSERT_TRUE((*created)->append());
                ASSERT_TRUE((*created)->setText(0, "jeden"));
                ASSERT_TRUE((*created)->close());
            }
            auto opened = Table::open(path);
            ASSERT_TRUE(opened);
            Table &t = **opened;
            Status s;
            if (held) {
                ASSERT_TRUE(t.lockFile());
                ASSERT_TRUE(t.append());
                ASSERT_TRUE(t.setText(0, "dwa"));
                os::failNthOperation(os::FaultPoint::Write, nth);
                s = t.flush();
            } else {
                os::failNthOperation(os::FaultPoint::Write, nth);
                s = t.append();
            }
            os::clearFaults();
            EXPECT_EQ(s.kind(), Status::Kind::IOError);
            EXPECT_TRUE(t.writeFailed());
            (void)t.close();
            auto back = Table::open(path, OpenOptions{.readOnly = true});
            ASSERT_TRUE(back);
            EXPECT_EQ((*back)->recordCount(), 1u);
            EXPECT_EQ((*back)->tail().wholeRecords, 0u);
            EXPECT_EQ((*back)->tail().partialBytes, 0u);
            EXPECT_EQ(std::filesystem::file_size(path), (*back)->header().dataEnd() + 1);
        }
    }
}

} // namespace
} // namespace zv

namespace zv {
namespace {

// A walk reads its next window ahead as it enters one. A write made through
// another handle meanwhile (here, into that next window) is what the walk
// then reads, as is the table cut short by a pack.
TEST(TableFile, AWalkReadsWhatWasWrittenAfterItsNextWindowWasReadAhead)
{
    test::TestDir dir;
    const std::string path = dir / "naprzod";
    constexpr uint32_t kCount = 5000; // about four read windows
    {
        auto t =
            Table::create(path, {{"OPIS", FieldType::Character, 244, 0}, {"N", FieldType::Numeric, 6, 0}});
        ASSERT_TRUE(t);
        for (uint32_t i = 1; i <= kCount; ++i) {
            ASSERT_TRUE((*t)->append());
            ASSERT_TRUE((*t)->setNumber(1, Decimal(static_cast<long long>(i))));
        }
        ASSERT_TRUE((*t)->close());
    }
    auto walker = Table::open(path);
    auto writer = Table::open(path);
    ASSERT_TRUE(walker && writer);
    Table &walk = **walker;
    uint32_t seen = 0;
    for (Status s = walk.goTop(); !walk.eof(); s = walk.skip()) {
        ASSERT_TRUE(s);
        const uint32_t recno = walk.recno();
        if (recno == 1500) { // inside the second window: the third is read ahead
            for (uint32_t changed : {2600u, 3000u, 4999u}) {
                ASSERT_TRUE((*writer)->goTo(changed));
                ASSERT_TRUE((*writer)->lockRecord());
                ASSERT_TRUE((*writer)->setNumber(1, Decimal(-1)));
                ASSERT_TRUE((*writer)->unlockRecord());
            }
        }
        const bool changed = recno == 2600 || recno == 3000 || recno == 4999;
        ASSERT_EQ(walk.getNumber(1), Decimal(changed ? -1 : static_cast<long long>(recno)))
            << "record " << recno;
        ++seen;
    }
    EXPECT_EQ(seen, kCount);
    ASSERT_TRUE((*writer)->close());

    // The walk's handle takes the file, deletes and packs it down mid-walk.
    ASSERT_TRUE(walk.lockFile());
    ASSERT_TRUE(walk.goTop());
    ASSERT_TRUE(walk.skip(1499));
    for (uint32_t r = 1; r <= kCount; ++r)
        if (r > 100) {
            ASSERT_TRUE(walk.goTo(r));
            ASSERT_TRUE(walk.setDeleted(true));
        }
    ASSERT_TRUE(walk.pack());
    EXPECT_EQ(walk.recordCount(), 100u);
    uint32_t left = 0;
    for (Status s = walk.goTop(); !walk.eof(); s = walk.skip()) {
        ASSERT_TRUE(s);
        ++left;
    }
    EXPECT_EQ(left, 100u);
    ASSERT_TRUE(walk.close());
}

// A record is read in place from the read window until it changes; reading
// other records (an index build, a lookup, a walk) moves the window on, and
// the current record must keep its values, take writes and store them.
TEST(TableFile, CurrentRecordOutlivesTheReadWindow)
{
    test::TestDir dir;
    const std::string path = dir / "okno";
    constexpr uint32_t kCount = 4000; // three read blocks
    {
        auto t = Table::create(path, {{"OPIS", FieldType::Character, 250, 0},
                                      {"UWAGI", FieldType::Character, 250, 0},
                                      {"ADRES", FieldType::Character, 250, 0},
                                      {"N", FieldType::Numeric, 6, 0}});
        ASSERT_TRUE(t);
        for (uint32_t i = 1; i <= kCount; ++i) {
            ASSERT_TRUE((*t)->append());
            ASSERT_TRUE((*t)->setText(0, "rekord " + std::to_string(i) + " żółw"));
            ASSERT_TRUE((*t)->setNumber(3, Decimal(static_cast<long long>(i))));
        }
        ASSERT_TRUE((*t)->close());
    }
    const auto text = [](uint32_t i) {
        std::string s = "rekord " + std::to_string(i) + " żółw";
        return s + std::string(250 - (s.size() - 3), ' '); // three letters take two bytes each
    };
    for (bool exclusive : {false, true}) {
        SCOPED_TRACE(exclusive ? "exclusive" : "shared");
        OpenOptions options;
        options.exclusive = exclusive;
        auto t = Table::open(path, options);
        ASSERT_TRUE(t);
        Table &table = **t;
        ASSERT_TRUE(table.goTop());
        ASSERT_TRUE(table.skip(2)); // a walk reads the large window
        EXPECT_EQ(table.recno(), 3u);
        for (uint32_t far : {kCount, 1500u, 1u, 700u}) {
            ASSERT_TRUE(table.recordBytes(far)); // another window, maybe another size
            EXPECT_EQ(table.getText(0), text(3)) << "after reading record " << far;
            EXPECT_EQ(table.getNumber(3), Decimal(3));
        }
        if (!exclusive) {
            ASSERT_TRUE(table.lockRecord());
        }
        ASSERT_TRUE(table.setNumber(3, Decimal(-3)));
        ASSERT_TRUE(table.recordBytes(kCount));
        EXPECT_EQ(table.getNumber(3), Decimal(-3)) << "a changed record is its own copy";
        ASSERT_TRUE(table.goTo(kCount));
        EXPECT_EQ(table.getText(0), text(kCount));
        ASSERT_TRUE(table.goTo(3));
        EXPECT_EQ(table.getNumber(3), Decimal(-3));
        ASSERT_TRUE(table.setNumber(3, Decimal(3)));
        ASSERT_TRUE(table.unlockAll());
        // Every record read in a walk, in order.
        uint32_t expected = 1;
        for (Status s = table.goTop(); !table.eof(); s = table.skip(), ++expected) {
            ASSERT_TRUE(s);
            ASSERT_EQ(table.getNumber(3), Decimal(static_cast<long long>(expected)));
        }
        EXPECT_EQ(expected, kCount + 1);
        ASSERT_TRUE(table.close());
    }
}

TEST(TableFile, SkipsOverDeletedRecordsInBothDirections)
{
    test::TestDir dir;
    auto t = Table::create(dir / "s", {{"N", FieldType::Numeric, 4, 0}});
    ASSERT_TRUE(t);
    Table &table = **t;
    for (int i = 1; i <= 10; ++i) {
        ASSERT_TRUE(table.append());
        ASSERT_TRUE(table.setNumber(0, Decimal(i)));
        ASSERT_TRUE(table.setDeleted(i % 2 == 0));
    }
    struct Case {
        bool showDeleted;
        uint32_t from;
        long n;
        uint32_t lands; // 11: the phantom record
    } cases[] = {
        {false, 1, 1, 3},   {false, 1, 3, 7},  {false, 7, 2, 11}, {false, 9, 1, 11},
        {true, 1, 1, 2},    {true, 2, 5, 7},   {true, 4, 6, 10},  {true, 4, 7, 11},
        {true, 4, 100, 11}, {false, 9, -2, 5}, {true, 9, -3, 6},
    };
    for (const Case &c : cases) {
        table.setShowDeleted(c.showDeleted);
        ASSERT_TRUE(table.goTo(c.from));
        ASSERT_TRUE(table.skip(c.n));
        EXPECT_EQ(table.recno(), c.lands) << c.showDeleted << " " << c.from << " " << c.n;
        EXPECT_EQ(table.eof(), c.lands == 11);
        if (c.lands != 11) {
            EXPECT_EQ(table.getNumber(0), Decimal(c.lands));
        }
    }
}

} // namespace
} // namespace zv
