// Several processes appending to one table at once, one of them through two
// handles that also rewrite their older records, while another process
// keeps opening and reading the table: every record lands exactly once with
// its memo, and no reader ever finds the table damaged.
//
// ZV_STRESS_APPENDS sets the appends per process (default 2500; the long run
// uses 10000).
#include "platform/db/Table.h"

#include "ChildProcess.h"
#include "TestDir.h"
#include "platform/os/Process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zv {
namespace {

using test::spawn;
using test::TestDir;
using test::waitFor;
using namespace std::chrono_literals;

constexpr int kWriters = 4;

int appendsPerProcess()
{
    auto text = os::environmentVariable("ZV_STRESS_APPENDS");
    int n = text ? std::atoi(text->c_str()) : 0;
    return n > 0 ? n : 2500;
}

std::string keyOf(int writer, int i)
{
    return "p" + std::to_string(writer) + "-" + std::to_string(i);
}

// Long enough to take one to several memo blocks.
std::string memoOf(int writer, int i)
{
    return keyOf(writer, i) + ":" + std::string(size_t(i % 700), char('a' + writer));
}

// Appends one record and fills it; 0 when all went well.
int appendOne(Table &t, int writer, int i, bool memo)
{
    if (Status s = t.append(60s); !s) {
        std::fprintf(stderr, "append %s: %s\n", keyOf(writer, i).c_str(), s.toString().c_str());
        return 1;
    }
    if (!t.setText(0, keyOf(writer, i)) || !t.setNumber(1, Decimal(i)))
        return 2;
    if (memo && !t.setMemo(2, memoOf(writer, i)))
        return 3;
    return t.unlockRecord() ? 0 : 4;
}

// Rewrites a record this writer appended earlier (its number field), the
// way an editor saves: lock, write, unlock.
int rewrite(Table &t, uint32_t recno)
{
    if (!t.goTo(recno) || !t.lockRecord(recno, 60s))
        return 5;
    if (!t.setNumber(1, t.getNumber(1)))
        return 6;
    return t.unlockRecord(recno) ? 0 : 7;
}

int writer(const std::string &path, int k, int appends, bool memo)
{
    auto a = Table::open(path);
    if (!a)
        return 10;
    // The last writer works through two handles on the one file.
    std::unique_ptr<Table> second;
    if (k == kWriters - 1) {
        auto b = Table::open(path);
        if (!b)
            return 11;
        second = std::move(*b);
    }
    std::vector<uint32_t> mine;
    for (int i = 0; i < appends; ++i) {
        Table &t = second && i % 2 ? *second : **a;
        if (int code = appendOne(t, k, i, memo))
            return code;
        mine.push_back(t.recno());
        if (i % 25 == 24) {
            Table &other = second && i % 2 == 0 ? *second : **a;
            if (int code = rewrite(other, mine[size_t(i) / 2]))
                return code;
        }
    }
    if (second && !second->close())
        return 12;
    return (*a)->close() ? 0 : 13;
}

// A reader takes no lock, and the kernel copies a read and a write of the
// same page cache bytes side by side: a record being saved may be seen with
// part of its new bytes over the blanks it was appended with. Each byte is
// still the blank or the writer's byte for that place, never another's.
bool blankOrPartlyWritten(const std::string &key)
{
    for (size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        if (c != ' ' && (i == 0 ? c != 'p' : c != '-' && (c < '0' || c > '9')))
            return false;
    }
    return true;
}

// Opens the table again and again while the writers work; every record it
// sees is blank (just appended) or one of the writers', whole or in part.
int reader(const std::string &path, int stop)
{
    ::fcntl(stop, F_SETFL, O_NONBLOCK);
    int rounds = 0;
    char c;
    while (::read(stop, &c, 1) != 1 || rounds == 0) {
        OpenOptions options;
        options.readOnly = true;
        auto t = Table::open(path, options);
        if (!t) {
            std::fprintf(stderr, "reader: %s\n", t.status().toString().c_str());
            return 20;
        }
        for (Status s = (*t)->goTop(); !(*t)->eof(); s = (*t)->skip()) {
            if (!s) {
                std::fprintf(stderr, "reader: %s\n", s.toString().c_str());
                return 21;
            }
            std::string key = (*t)->getText(0);
            if (!blankOrPartlyWritten(key)) {
                std::fprintf(stderr, "reader saw [%s]\n", key.c_str());
                return 22;
            }
        }
        ++rounds;
    }
    return rounds > 0 ? 0 : 23;
}

struct StressCase {
    const char *name;
    Flavor flavor;
    bool memo;
};

class AppendStressTest : public ::testing::TestWithParam<StressCase> {};

TEST_P(AppendStressTest, EveryRecordLandsExactlyOnce)
{
    const StressCase &c = GetParam();
    TestDir dir;
    const std::string path = dir / "Obroty.dbf";
    FieldList fields = {{"KLUCZ", FieldType::Character, 12, 0}, {"NR", FieldType::Numeric, 8, 0}};
    if (c.memo)
        fields.push_back({"OPIS", FieldType::Memo, 0, 0});
    {
        auto t = Table::create(path, fields, c.flavor);
        ASSERT_TRUE(t) << t.status().toString();
        ASSERT_TRUE((*t)->close());
    }
    const int appends = appendsPerProcess();
    int stop[2];
    ASSERT_EQ(::pipe(stop), 0);
    std::vector<pid_t> writers;
    for (int k = 0; k < kWriters; ++k)
        writers.push_back(spawn([&] { return writer(path, k, appends, c.memo); }));
    pid_t readerPid = spawn([&] { return reader(path, stop[0]); });
    for (int k = 0; k < kWriters; ++k)
        EXPECT_EQ(waitFor(writers[size_t(k)]), 0) << "writer " << k;
    ASSERT_EQ(::write(stop[1], "x", 1), 1);
    EXPECT_EQ(waitFor(readerPid), 0) << "reader";

    OpenOptions options;
    options.readOnly = true;
    auto t = Table::open(path, options);
    ASSERT_TRUE(t) << t.status().toString();
    Table &table = **t;
    EXPECT_EQ(table.recordCount(), uint32_t(kWriters * appends));
    std::vector<std::vector<int>> seen(kWriters, std::vector<int>(size_t(appends), 0));
    int lost = 0, strange = 0, wrongMemo = 0;
    for (Status s = table.goTop(); !table.eof(); s = table.skip()) {
        ASSERT_TRUE(s) << s.toString();
        int k = -1, i = -1;
        std::string key = table.getText(0);
        if (std::sscanf(key.c_str(), "p%d-%d", &k, &i) != 2 || k < 0 || k >= kWriters || i < 0 ||
            i >= appends || table.getNumber(1) != Decimal(i)) {
            ++strange;
            continue;
        }
        ++seen[size_t(k)][size_t(i)];
        if (c.memo) {
            auto memo = table.getMemo(2);
            if (!memo || *memo != memoOf(k, i))
                ++wrongMemo;
        }
    }
    for (const auto &perWriter : seen)
        for (int n : perWriter)
            lost += n == 1 ? 0 : 1;
    EXPECT_EQ(lost, 0) << "records missing or present more than once";
    EXPECT_EQ(strange, 0) << "records no writer wrote";
    EXPECT_EQ(wrongMemo, 0) << "memos that are not their record's";
    std::printf("[ stress ] %s: %d processes x %d appends, %u records, %d lost\n", c.name, kWriters, appends,
                table.recordCount(), lost);
}

INSTANTIATE_TEST_SUITE_P(Tables, AppendStressTest,
                         ::testing::Values(StressCase{"dBASE", Flavor::DBase, false},
                                           StressCase{"dBASE_memo", Flavor::DBase, true},
                                           StressCase{"FOX_memo", Flavor::Fox, true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace zv
