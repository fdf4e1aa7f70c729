// Orders on key expressions: walking in key order, seeking exactly and by
// prefix, staying right after our own writes and after another process's.
#include "platform/db/Table.h"

#include "TestDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace zv {
namespace {

using test::TestDir;

struct Person {
    const char *name;
    int y, m, d; // no Date in static data: its constants may not be set up yet
    int number;
    Date date() const { return y ? Date::fromYmd(y, m, d) : Date(); }
};

const Person kPeople[] = {
    {"Żak", 2024, 1, 5, 3}, {"adam", 2023, 6, 1, 12}, {"Adam", 2022, 6, 1, 7}, {"Ącki", 2020, 1, 1, 100},
    {"Bolek", 0, 0, 0, 5},  {"F1", 2021, 3, 3, 1},    {"F10", 2021, 3, 3, 2},
};

class IndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto t = Table::create(dir / "osoby", {{"NAZWA", FieldType::Character, 10, 0},
                                               {"DATA", FieldType::Date, 8, 0},
                                               {"NR", FieldType::Numeric, 5, 0}});
        ASSERT_TRUE(t);
        for (const Person &p : kPeople) {
            ASSERT_TRUE((*t)->append());
            ASSERT_TRUE((*t)->setText(0, p.name));
            ASSERT_TRUE((*t)->setDate(1, p.date()));
            ASSERT_TRUE((*t)->setNumber(2, Decimal(p.number)));
        }
        ASSERT_TRUE((*t)->close());
    }

    std::unique_ptr<Table> open(std::vector<std::string> keys)
    {
        OpenOptions o;
        o.indexKeys = std::move(keys);
        auto t = Table::open(dir / "osoby", o);
        EXPECT_TRUE(t) << t.status().toString();
        return t ? std::move(*t) : nullptr;
    }

    static std::vector<std::string> walk(Table &t)
    {
        std::vector<std::string> names;
        EXPECT_TRUE(t.goTop());
        while (!t.eof()) {
            std::string n = t.getText(0);
            names.push_back(n.substr(0, n.find_last_not_of(' ') + 1));
            EXPECT_TRUE(t.skip());
        }
        return names;
    }

    TestDir dir;
};

TEST_F(IndexTest, WalksInTheOrderOfTheStoredBytes)
{
    auto t = open({"UPPER(NAZWA)+DTOS(DATA)", "STR(NR,5)", "NAZWA"});
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->setOrder(1));
    // Code page 852 puts Ą (0xA4) after the ASCII letters; upper case makes
    // "adam" and "Adam" equal, the date decides.
    EXPECT_EQ(walk(*t), (std::vector<std::string>{"Adam", "adam", "Bolek", "F1", "F10", "Ącki", "Żak"}));
    ASSERT_TRUE(t->setOrder(2));
    EXPECT_EQ(walk(*t), (std::vector<std::string>{"F1", "F10", "Żak", "Bolek", "Adam", "adam", "Ącki"}));
    ASSERT_TRUE(t->goBottom());
    EXPECT_EQ(t->getNumber(2), Decimal(100));
    ASSERT_TRUE(t->skip(-2));
    EXPECT_EQ(t->getNumber(2), Decimal(7));
    ASSERT_TRUE(t->setOrder(0));
    EXPECT_EQ(walk(*t).front(), "Żak");
}

TEST_F(IndexTest, SeeksExactlyOrByPrefix)
{
    auto t = open({"NAZWA", "UPPER(NAZWA)+DTOS(DATA)"});
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->setOrder(1));
    struct Case {
        const char *key;
        Table::SeekMode mode;
        bool found;
        int number; // of the record found
    };
    const Case cases[] = {
        {"F1", Table::SeekMode::Exact, true, 1},    {"F10", Table::SeekMode::Exact, true, 2},
        {"F", Table::SeekMode::Exact, false, 0},    {"F", Table::SeekMode::Prefix, true, 1},
        {"Ąc", Table::SeekMode::Prefix, true, 100}, {"Zz", Table::SeekMode::Prefix, false, 0},
        {"adam", Table::SeekMode::Exact, true, 12},
    };
    for (const Case &c : cases) {
        auto found = t->seek(c.key, c.mode);
        ASSERT_TRUE(found);
        EXPECT_EQ(*found, c.found) << c.key;
        EXPECT_EQ(t->eof(), !c.found) << c.key;
        if (c.found) {
            EXPECT_EQ(t->getNumber(2), Decimal(c.number)) << c.key;
        }
    }
    ASSERT_TRUE(t->setOrder(2));
    auto found = t->seek("ADAM      20230601", Table::SeekMode::Exact);
    ASSERT_TRUE(found) << found.status().toString();
    ASSERT_TRUE(*found);
    EXPECT_EQ(t->getNumber(2), Decimal(12));
}

TEST_F(IndexTest, StaysRightAfterOurWritesAndSharedAcrossTables)
{
    auto t = open({"NAZWA"});
    auto other = open({"NAZWA"});
    ASSERT_TRUE(t && other);
    ASSERT_TRUE(t->setOrder(1));
    ASSERT_TRUE(other->setOrder(1));
    ASSERT_TRUE(*other->seek("Bolek"));
    ASSERT_TRUE(t->lockFile());
    ASSERT_TRUE(*t->seek("Bolek"));
    ASSERT_TRUE(t->setText(0, "Ela"));
    ASSERT_TRUE(t->append());
    ASSERT_TRUE(t->setText(0, "Cezary"));
    ASSERT_TRUE(t->goTo(1));
    ASSERT_TRUE(t->setDeleted(true));
    ASSERT_TRUE(t->unlockFile());
    EXPECT_EQ(walk(*t), (std::vector<std::string>{"Adam", "Cezary", "Ela", "F1", "F10", "adam", "Ącki"}));
    EXPECT_EQ(walk(*other), walk(*t));
    EXPECT_FALSE(*other->seek("Bolek"));
    EXPECT_TRUE(*other->seek("Cez"));
}

TEST_F(IndexTest, WritesThroughATableWithoutTheOrderKeepItRight)
{
    auto ordered = open({"NAZWA"});
    auto plain = open({});
    ASSERT_TRUE(ordered && plain);
    ASSERT_TRUE(ordered->setOrder(1));
    ASSERT_TRUE(*ordered->seek("Bolek"));
    ASSERT_TRUE(plain->goTo(5));
    ASSERT_TRUE(plain->lockRecord());
    ASSERT_TRUE(plain->setText(0, "Zenon"));
    ASSERT_TRUE(plain->append());
    ASSERT_TRUE(plain->setText(0, "Aaron"));
    ASSERT_TRUE(plain->unlockAll());
    EXPECT_FALSE(*ordered->seek("Bolek"));
    EXPECT_TRUE(*ordered->seek("Zenon"));
    EXPECT_EQ(walk(*ordered).front(), "Aaron");
}

TEST_F(IndexTest, IsRebuiltWhenAnotherProcessWrites)
{
    auto t = open({"NAZWA"});
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->setOrder(1));
    ASSERT_FALSE(*t->seek("Zenon"));
    pid_t pid = ::fork();
    if (pid == 0) {
        auto c = Table::open(dir / "osoby");
        bool ok = c && (*c)->goTo(5) && (*c)->lockRecord() && (*c)->setText(0, "Zenon") &&
                  (*c)->unlockAll() && (*c)->append() && (*c)->setText(0, "Aaron") && (*c)->close();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    auto found = t->seek("Zenon");
    ASSERT_TRUE(found);
    EXPECT_TRUE(*found);
    EXPECT_EQ(t->recno(), 5u);
    EXPECT_EQ(walk(*t).front(), "Aaron");
    EXPECT_EQ(t->recordCount(), 8u);
}

// A closed table's index is kept for its next opening, unless the file
// changed meanwhile: rewritten in place by another process (same count, same
// day), or replaced by a file of another layout.
TEST_F(IndexTest, KeptAfterCloseOnlyWhileTheFileIsUnchanged)
{
    const auto walkClosed = [this] {
        auto t = open({"NAZWA"});
        EXPECT_TRUE(t && t->setOrder(1));
        return t ? walk(*t) : std::vector<std::string>{};
    };
    const std::vector<std::string> before = walkClosed();
    EXPECT_EQ(walkClosed(), before);

    pid_t pid = ::fork();
    if (pid == 0) {
        auto c = Table::open(dir / "osoby");
        bool ok = c && (*c)->goTo(5) && (*c)->lockRecord() && (*c)->setText(0, "Aaron") && (*c)->close();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(walkClosed().front(), "Aaron");

    // The same name, another layout: NAZWA now stands elsewhere in the record.
    auto other = Table::create(dir / "osoby",
                               {{"NR", FieldType::Numeric, 5, 0}, {"NAZWA", FieldType::Character, 8, 0}});
    ASSERT_TRUE(other);
    for (const char *name : {"Zofia", "Basia"}) {
        ASSERT_TRUE((*other)->append());
        ASSERT_TRUE((*other)->setText(1, name));
    }
    ASSERT_TRUE((*other)->close());
    auto t = open({"NAZWA"});
    ASSERT_TRUE(t && t->setOrder(1));
    std::vector<std::string> names;
    for (Status s = t->goTop(); !t->eof(); s = t->skip())
        names.push_back(textField(*t, "NAZWA").substr(0, 5));
    EXPECT_EQ(names, (std::vector<std::string>{"Basia", "Zofia"}));
}

// Thousands of appends and key changes keep the order exactly sorted
// (the sorted entries are kept in blocks that split as they grow).
TEST_F(IndexTest, ManyWritesKeepTheOrderSorted)
{
    auto t = Table::create(dir / "wiele", {{"KLUCZ", FieldType::Numeric, 8, 0}});
    ASSERT_TRUE(t);
    std::vector<long long> keys;
    uint32_t seed = 7;
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8 & 0xFFFFF; };
    for (int i = 0; i < 3000; ++i) {
        keys.push_back(next());
        ASSERT_TRUE((*t)->append());
        ASSERT_TRUE((*t)->setNumber(0, Decimal(keys.back())));
    }
    ASSERT_EQ((*t)->addOrder("STR(KLUCZ,8)"), 1);
    ASSERT_TRUE((*t)->setOrder(1));
    ASSERT_TRUE((*t)->goTop()); // the index is built
    for (int i = 0; i < 7000; ++i) {
        if (i % 5 == 0) {
            uint32_t recno = 1 + next() % uint32_t(keys.size());
            keys[recno - 1] = next();
            ASSERT_TRUE((*t)->goTo(recno));
        } else {
            keys.push_back(next());
            ASSERT_TRUE((*t)->append());
        }
        ASSERT_TRUE((*t)->setNumber(0, Decimal(keys[(*t)->recno() - 1])));
    }
    std::vector<std::pair<long long, uint32_t>> expected;
    for (size_t i = 0; i < keys.size(); ++i)
        expected.emplace_back(keys[i], uint32_t(i + 1));
    std::sort(expected.begin(), expected.end());
    std::vector<std::pair<long long, uint32_t>> walked;
    for (Status s = (*t)->goTop(); !(*t)->eof(); s = (*t)->skip())
        walked.emplace_back((*t)->getNumber(0).toInteger(), (*t)->recno());
    EXPECT_EQ(walked, expected);
    // Backwards from the end, and a seek into the middle.
    ASSERT_TRUE((*t)->goBottom());
    EXPECT_EQ((*t)->recno(), expected.back().second);
    ASSERT_TRUE((*t)->skip(-2));
    EXPECT_EQ((*t)->recno(), expected[expected.size() - 3].second);
    const auto &middle = expected[expected.size() / 2];
    char key[16];
    std::snprintf(key, sizeof key, "%8lld", middle.first);
    ASSERT_TRUE(*(*t)->seek(key, Table::SeekMode::Exact));
    EXPECT_EQ((*t)->getNumber(0).toInteger(), middle.first);
}

// An index over many blocks puts the records in the order of their key
// bytes, then their record numbers: the order worked out here by sorting
// the (key, record) pairs, for a key longer than the entries' inline bytes,
// a short one and one of two fields, each with many equal keys.
TEST(IndexBuildTest, OrdersManyBlocksByKeyThenRecord)
{
    TestDir dir;
    constexpr uint32_t kRecords = 3000; // about a dozen blocks
    auto t = Table::create(dir / "dlugie",
                           {{"OPIS", FieldType::Character, 30, 0}, {"NR", FieldType::Numeric, 5, 0}});
    ASSERT_TRUE(t);
    std::vector<std::string> opis, nr;
    for (uint32_t i = 0; i < kRecords; ++i) {
        // Keys equal in their first 24 bytes, differing after them; 97 and
        // 13 distinct values, so every key repeats.
        char text[31], number[6];
        std::snprintf(text, sizeof text, "%-24s%06u", "Wspolny poczatek klucza", (i * 7919u) % 97u);
        std::snprintf(number, sizeof number, "%5u", (i * 31u) % 13u);
        opis.push_back(text);
        nr.push_back(number);
        ASSERT_TRUE((*t)->append());
        ASSERT_TRUE((*t)->setText(0, text));
        ASSERT_TRUE((*t)->setNumber(1, Decimal((long long)((i * 31u) % 13u))));
    }
    ASSERT_TRUE((*t)->close());
    struct Order {
        const char *expression;
        std::function<std::string(uint32_t)> key; // of record i (from 0)
    } orders[] = {
        {"OPIS", [&](uint32_t i) { return opis[i]; }},
        {"STR(NR,5)", [&](uint32_t i) { return nr[i]; }},
        {"STR(NR,5)+OPIS", [&](uint32_t i) { return nr[i] + opis[i]; }},
    };
    for (const Order &order : orders) {
        std::vector<std::pair<std::string, uint32_t>> expected;
        for (uint32_t i = 0; i < kRecords; ++i)
            expected.emplace_back(order.key(i), i + 1);
        std::sort(expected.begin(), expected.end());
        OpenOptions o;
        o.indexKeys = {order.expression};
        auto opened = Table::open(dir / "dlugie", o);
        ASSERT_TRUE(opened);
        ASSERT_TRUE((*opened)->setOrder(1));
        std::vector<uint32_t> walked;
        for (Status s = (*opened)->goTop(); !(*opened)->eof(); s = (*opened)->skip())
            walked.push_back((*opened)->recno());
        ASSERT_EQ(walked.size(), expected.size()) << order.expression;
        for (size_t i = 0; i < walked.size(); ++i)
            ASSERT_EQ(walked[i], expected[i].second) << order.expression << " at " << i;
        // A seek finds the first record of a repeated key.
        auto found = (*opened)->seek(expected[1500].first, Table::SeekMode::Exact);
        ASSERT_TRUE(found && *found) << order.expression;
        const auto first = std::find_if(expected.begin(), expected.end(),
                                        [&](const auto &e) { return e.first == expected[1500].first; });
        EXPECT_EQ((*opened)->recno(), first->second) << order.expression;
    }
}

// Keys of every kind of entry width (a key of 1 byte up to one of 250),
// equal but for their last bytes and each repeated, stay in (key, record)
// order through writes after the build: keys changed, records appended,
// and the lowest keys all moved to the top, which empties the first blocks.
// The order expected is worked out by sorting the (key, record) pairs.
TEST(IndexBuildTest, KeysOfEveryWidthStayOrderedThroughWrites)
{
    struct Case {
        int length;      // of the one text field, the whole key
        uint32_t before; // records when the index is built
    } cases[] = {{1, 600}, {4, 600}, {18, 600}, {18, 0}, {30, 600}, {100, 600}, {250, 300}};
    for (const Case &c : cases) {
        SCOPED_TRACE("key of " + std::to_string(c.length) + " bytes, " + std::to_string(c.before) +
                     " records");
        TestDir dir;
        // The key: 'x' but for its last (at most three) digits, 97 values.
        uint32_t seed = 11;
        const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
        const auto text = [&](uint32_t value) {
            std::string digits = std::to_string(100 + value % 97).substr(1 + std::max(0, 2 - c.length));
            return std::string(size_t(c.length) - digits.size(), 'x') + digits;
        };
        auto t = Table::create(dir / "klucze", {{"TEKST", FieldType::Character, c.length, 0}});
        ASSERT_TRUE(t);
        std::vector<std::string> keys;
        for (uint32_t i = 0; i < c.before; ++i) {
            keys.push_back(text(next()));
            ASSERT_TRUE((*t)->append());
            ASSERT_TRUE((*t)->setText(0, keys.back()));
        }
        ASSERT_EQ((*t)->addOrder("TEKST"), 1);
        ASSERT_TRUE((*t)->setOrder(1));
        ASSERT_TRUE((*t)->seek(text(0))); // the index is built, over no records too
        for (int i = 0; i < 1500; ++i) {
            if (i % 3 == 0 && !keys.empty()) {
                const uint32_t recno = 1 + next() % uint32_t(keys.size());
                keys[recno - 1] = text(next());
                ASSERT_TRUE((*t)->goTo(recno));
            } else {
                keys.push_back(text(next()));
                ASSERT_TRUE((*t)->append());
            }
            ASSERT_TRUE((*t)->setText(0, keys[(*t)->recno() - 1]));
        }
        const auto expected = [&] {
            std::vector<std::pair<std::string, uint32_t>> pairs;
            for (size_t i = 0; i < keys.size(); ++i)
                pairs.emplace_back(keys[i], uint32_t(i + 1));
            std::sort(pairs.begin(), pairs.end());
            return pairs;
        };
        // The 600 lowest keys become the highest; then one record comes
        // after them all, the last of the last block.
        const std::string top(size_t(c.length), 'z'), last(size_t(c.length), '~');
        const auto before = expected();
        for (size_t i = 0; i < 600; ++i) {
            keys[before[i].second - 1] = top;
            ASSERT_TRUE((*t)->goTo(before[i].second));
            ASSERT_TRUE((*t)->setText(0, top));
        }
        keys.push_back(last);
        ASSERT_TRUE((*t)->append());
        ASSERT_TRUE((*t)->setText(0, last));
        const auto sorted = expected();
        std::vector<uint32_t> walked, wanted;
        for (Status s = (*t)->goTop(); !(*t)->eof(); s = (*t)->skip()) {
            ASSERT_TRUE(s);
            walked.push_back((*t)->recno());
        }
        for (const auto &pair : sorted)
            wanted.push_back(pair.second);
        ASSERT_EQ(walked, wanted);
        // Backwards from the end, and seeks: a key repeated (its first
        // record), the top key, and one no record holds.
        ASSERT_TRUE((*t)->goBottom());
        EXPECT_EQ((*t)->recno(), sorted.back().second);
        ASSERT_TRUE((*t)->skip(-2));
        EXPECT_EQ((*t)->recno(), sorted[sorted.size() - 3].second);
        for (const std::string &key : {sorted[sorted.size() / 3].first, top, last}) {
            auto found = (*t)->seek(key, Table::SeekMode::Exact);
            ASSERT_TRUE(found && *found) << key;
            EXPECT_EQ((*t)->recno(), std::find_if(sorted.begin(), sorted.end(), [&](const auto &p) {
                                         return p.first == key;
                                     })->second);
        }
        auto found = (*t)->seek(std::string(size_t(c.length), 'y'), Table::SeekMode::Exact);
        ASSERT_TRUE(found);
        EXPECT_FALSE(*found);
        ASSERT_TRUE((*t)->close());
    }
}

TEST_F(IndexTest, BadKeyExpressionsAreRefused)
{
    auto t = open({});
    ASSERT_TRUE(t);
    for (const char *key : {"NIEMA", "DTOS(NAZWA)", "STR(NAZWA)", "NAZWA+", "FOO(NAZWA)", "NAZWA)"}) {
        EXPECT_EQ(t->addOrder(key), 0) << key;
        EXPECT_NE(t->lastError().message().find("index key"), std::string::npos) << t->lastError().message();
    }
}

} // namespace
} // namespace zv
