// A new memo text goes into new blocks at the end of the memo file, and
// every other record and memo reads afterwards byte for byte as it read
// before: a memo whose end mark, header or counted length the end of the
// file cuts keeps its text or stays unreadable, never taking the new blocks
// for its own. Memo files of other programs whose last memo is cut short,
// whose stored length runs past the end, whose next free block points inside
// the memos, or whose records name blocks past the end, each with appends of
// several sizes around the block size.
#include "platform/db/Table.h"

#include "DbfBuilder.h"
#include "TestDir.h"

#include <gtest/gtest.h>

#include <tuple>

namespace zv {
namespace {

using test::DbfBuilder;
using test::rightAligned;
using test::TestDir;

enum class Kind { DBase3, DBase4, Fox };

const char *kindName(Kind kind)
{
    switch (kind) {
    case Kind::DBase3: return "dBASE_III";
    case Kind::DBase4: return "dBASE_IV";
    default: return "FoxPro";
    }
}

// A memo file's bytes: the header, then memos placed by block.
struct MemoImage {
    Kind kind;
    uint32_t blockSize;
    std::string bytes;

    explicit MemoImage(Kind k)
        : kind(k), blockSize(k == Kind::Fox ? 64 : 512), bytes(size_t(k == Kind::Fox ? 512 : 512), '\0')
    {
        if (k == Kind::DBase4)
            test::putLe(bytes, 20, 512, 2);
        if (k == Kind::Fox)
            test::putBe(bytes, 6, 64, 2);
    }
    // Raw bytes from the block's start on.
    MemoImage &raw(uint32_t block, const std::string &data)
    {
        const size_t from = size_t(block) * blockSize;
        if (bytes.size() < from + data.size())
            bytes.resize(from + data.size(), '\0');
        bytes.replace(from, data.size(), data);
        return *this;
    }
    // A memo as the file's layout stores it; `extra` is added to a counted
    // length (so that it runs past what the file holds).
    MemoImage &memo(uint32_t block, const std::string &text, uint32_t extra = 0)
    {
        std::string head(8, '\0');
        switch (kind) {
        case Kind::DBase3: return raw(block, text + "\x1A\x1A");
        case Kind::DBase4:
            head = std::string("\xFF\xFF\x08\x00", 4) + test::le32(uint32_t(text.size() + 8 + extra));
            return raw(block, head + text);
        default:
            test::putBe(head, 0, 1, 4);
            test::putBe(head, 4, uint32_t(text.size() + extra), 4);
            return raw(block, head + text);
        }
    }
    // Padded to whole blocks, or left as long as the last memo leaves it.
    std::string build(uint32_t nextFree, bool pad) const
    {
        std::string out = bytes;
        if (pad)
            out.resize((out.size() + blockSize - 1) / blockSize * blockSize, '\0');
        if (kind == Kind::Fox)
            test::putBe(out, 0, nextFree, 4);
        else
            test::putLe(out, 0, nextFree, 4);
        return out;
    }
    uint32_t firstBlock() const { return kind == Kind::Fox ? 8 : 1; }
};

// A memo file whose records 1 and 2 name sound memos in its first blocks
// and record 3 names the memo `last` describes.
struct Sibling {
    const char *what;
    Kind kind;
    std::function<std::string(MemoImage &, uint32_t lastBlock)> lastMemo; // the file's bytes
    uint32_t lastBlockFromFirst = 2; // the last memo's block, after the first memo's
};

std::string padded(MemoImage &m, uint32_t block, const std::string &raw)
{
    return m.raw(block, raw).build(block + 1, false);
}

const Sibling kSiblings[] = {
    // The last memo is cut short by the end of the file.
    {"text without its end mark", Kind::DBase3,
     [](MemoImage &m, uint32_t b) { return padded(m, b, "ostatni bez znacznika"); }},
    {"text without its end mark up to a block's end", Kind::DBase3,
     [](MemoImage &m, uint32_t b) { return padded(m, b, std::string(512, 'z')); }},
    {"a block marked as dBASE IV cut after 5 bytes", Kind::DBase3,
     [](MemoImage &m, uint32_t b) { return padded(m, b, "\xFF\xFF\x08\x00\x43"); }},
    {"the mark cut after 1 byte", Kind::DBase4,
     [](MemoImage &m, uint32_t b) { return padded(m, b, "\xFF"); }},
    {"the mark cut after 3 bytes", Kind::DBase4,
     [](MemoImage &m, uint32_t b) { return padded(m, b, "\xFF\xFF\x08"); }},
    {"the header cut after the mark", Kind::DBase4,
     [](MemoImage &m, uint32_t b) { return padded(m, b, std::string("\xFF\xFF\x08\x00", 4)); }},
    {"FF FF FF 00 43 ending the file", Kind::DBase4,
     [](MemoImage &m, uint32_t b) { return padded(m, b, std::string("\xFF\xFF\xFF\x00\x43", 5)); }},
    {"the header cut after 7 bytes", Kind::DBase4,
     [](MemoImage &m, uint32_t b) { return padded(m, b, std::string("\xFF\xFF\x08\x00\x20\x00\x00", 7)); }},
    {"an unmarked text after a marked memo", Kind::DBase4,
     [](MemoImage &m, uint32_t b) { return padded(m, b, "tekst bez znacznika"); }},
    {"the header cut after 3 bytes", Kind::Fox,
     [](MemoImage &m, uint32_t b) { return padded(m, b, std::string("\0\0\0", 3)); }},
    {"the header cut after 7 bytes", Kind::Fox,
     [](MemoImage &m, uint32_t b) { return padded(m, b, std::string("\0\0\0\x01\0\0\0", 7)); }},
    // The last memo's stored length runs past the end of the file.
    {"a length 100 bytes past the end", Kind::DBase4,
     [](MemoImage &m, uint32_t b) { return m.memo(b, "krótki", 100).build(b + 1, true); }},
    {"a length 700 bytes past the end", Kind::DBase4,
     [](MemoImage &m, uint32_t b) { return m.memo(b, "krótki", 700).build(b + 2, true); }},
    {"a length 6000 bytes past the end", Kind::DBase4,
     [](MemoImage &m, uint32_t b) { return m.memo(b, "krótki", 6000).build(b + 1, false); }},
    {"a marked block's length past the end", Kind::DBase3,
     [](MemoImage &m, uint32_t b) {
         return m.raw(b, std::string("\xFF\xFF\x08\x00", 4) + test::le32(900) + "x").build(b + 1, true);
     }},
    {"a length 100 bytes past the end", Kind::Fox,
     [](MemoImage &m, uint32_t b) { return m.memo(b, "krótki", 100).build(b + 1, true); }},
    {"a length 700 bytes past the end", Kind::Fox,
     [](MemoImage &m, uint32_t b) { return m.memo(b, "krótki", 700).build(b + 1, false); }},
    {"a length 6000 bytes past the end", Kind::Fox,
     [](MemoImage &m, uint32_t b) { return m.memo(b, "krótki", 6000).build(b + 1, true); }},
    // The next free block points inside the memos.
    {"next free block at the first memo", Kind::DBase3,
     [](MemoImage &m, uint32_t b) { return m.memo(b, "ostatni").build(1, true); }},
    {"next free block at the first memo", Kind::DBase4,
     [](MemoImage &m, uint32_t b) { return m.memo(b, "ostatni").build(1, true); }},
    {"next free block at the first memo", Kind::Fox,
     [](MemoImage &m, uint32_t b) { return m.memo(b, "ostatni").build(8, true); }},
    {"next free block inside a long last memo", Kind::DBase4,
     [](MemoImage &m, uint32_t b) { return m.memo(b, std::string(1500, 'd')).build(b + 1, true); }},
    // Record 3 names a block the file does not reach.
    {"a block past the end", Kind::DBase3, [](MemoImage &m, uint32_t) { return m.build(3, true); }, 5},
    {"a block past the end", Kind::DBase4, [](MemoImage &m, uint32_t) { return m.build(3, true); }, 5},
    {"a block past the end", Kind::Fox, [](MemoImage &m, uint32_t) { return m.build(10, true); }, 40},
};

void PrintTo(const Sibling &s, std::ostream *out)
{
    *out << kindName(s.kind) << ": " << s.what;
}

constexpr size_t kAppendSizes[] = {1, 511, 512, 513, 600, 5000};

struct Files {
    std::string dbf, memo, memoName;
};

Files siblingFiles(const Sibling &s)
{
    MemoImage m(s.kind);
    const uint32_t first = m.firstBlock();
    m.memo(first, "pierwszy");
    m.memo(first + 1, "drugi\r\nz dwiema liniami");
    const uint32_t last = first + s.lastBlockFromFirst;
    const uint8_t version = s.kind == Kind::DBase3 ? 0x83 : s.kind == Kind::DBase4 ? 0x8B : 0xF5;
    DbfBuilder b(version);
    b.driver(0x64).field({"K", 'C', 2}).field({"OPIS", 'M', 10});
    b.record({"1", rightAligned(std::to_string(first), 10)});
    b.record({"2", rightAligned(std::to_string(first + 1), 10)});
    b.record({"3", rightAligned(std::to_string(last), 10)});
    b.record({"4", ""});
    return {b.build(), s.lastMemo(m, last), s.kind == Kind::Fox ? "T.fpt" : "T.dbt"};
}

// Each record's stored bytes and its memo's text, or that it cannot be read.
std::vector<std::string> readEveryRecord(const std::string &path)
{
    OpenOptions readOnly;
    readOnly.readOnly = true;
    auto t = Table::open(path, readOnly);
    if (!t)
        return {"OPEN " + t.status().message()};
    std::vector<std::string> out;
    for (uint32_t r = 1; r <= (*t)->recordCount(); ++r) {
        if (!(*t)->goTo(r))
            return {"GOTO"};
        auto memo = (*t)->getMemo(1);
        out.push_back(std::string((*t)->raw(0)) + std::string((*t)->raw(1)) + "|" +
                      (memo ? "text:" + *memo : std::string("unreadable")));
    }
    return out;
}

class MemoGrowthTest : public ::testing::TestWithParam<std::tuple<Sibling, size_t>> {};

TEST_P(MemoGrowthTest, EveryOtherRecordAndMemoReadsAsBefore)
{
    const auto &[sibling, appendSize] = GetParam();
    TestDir dir;
    const Files files = siblingFiles(sibling);
    const std::string path = dir / "T.dbf";
    test::writeBytes(path, files.dbf);
    test::writeBytes(dir / files.memoName, files.memo);
    const std::vector<std::string> before = readEveryRecord(path);
    ASSERT_EQ(before.size(), 4u) << before.front();
    ASSERT_TRUE(before[0].ends_with("|text:pierwszy")) << before[0];

    const std::string text(appendSize, 'n');
    Status written;
    {
        auto t = Table::open(path);
        ASSERT_TRUE(t) << t.status().toString();
        if ((*t)->isReadOnly()) {
            written = Status::notSupported((*t)->readOnlyReason());
        } else {
            ASSERT_TRUE((*t)->append());
            ASSERT_TRUE((*t)->setText(0, "5"));
            written = (*t)->setMemo(1, text);
        }
        ASSERT_TRUE((*t)->close());
    }
    const std::vector<std::string> after = readEveryRecord(path);
    ASSERT_GE(after.size(), 4u) << after.front();
    for (size_t r = 0; r < 4; ++r)
        EXPECT_EQ(after[r], before[r]) << "record " << r + 1;
    if (written) {
        ASSERT_EQ(after.size(), 5u);
        EXPECT_EQ(after[4].substr(after[4].find('|')), "|text:" + text);
    } else {
        // Refused with the reason, nothing changed in the memo file.
        EXPECT_NE(written.message().find("rekordu 3"), std::string::npos) << written.toString();
        EXPECT_EQ(test::readBytes(dir / files.memoName), files.memo);
    }
}

INSTANTIATE_TEST_SUITE_P(Siblings, MemoGrowthTest,
                         ::testing::Combine(::testing::ValuesIn(kSiblings),
                                            ::testing::ValuesIn(kAppendSizes)),
                         [](const auto &info) {
                             const Sibling &s = std::get<0>(info.param);
                             return std::string(kindName(s.kind)) + "_" + test::caseName(s.what) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

// A new dBASE III memo ends the way the file's own memos end: with one end
// mark where they have one (as some writers leave them, and other readers
// then expect of every memo), with two otherwise.
struct EndCase {
    const char *what;
    std::string memoFile;
    std::string newMemoEnd; // the bytes of the new memo's last block after its text
};

class NewMemoEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(NewMemoEndTest, EndsAsTheFilesMemosEnd)
{
    const EndCase &c = GetParam();
    TestDir dir;
    const std::string path = dir / "T.dbf";
    test::writeBytes(
        path, DbfBuilder(0x83).field({"K", 'C', 2}).field({"OPIS", 'M', 10}).record({"1", ""}).build());
    test::writeBytes(dir / "T.dbt", c.memoFile);
    auto t = Table::open(path);
    ASSERT_TRUE(t) << t.status().toString();
    ASSERT_TRUE((*t)->append());
    ASSERT_TRUE((*t)->setMemo(1, "nowy"));
    ASSERT_TRUE((*t)->close());
    const std::string now = test::readBytes(dir / "T.dbt");
    ASSERT_EQ(now.size() % 512, 0u);
    const std::string last = now.substr(now.size() - 512);
    EXPECT_EQ(last.substr(0, 4 + c.newMemoEnd.size()), "nowy" + c.newMemoEnd);
    EXPECT_EQ(last.find_first_not_of('\0', 4 + c.newMemoEnd.size()), std::string::npos);
    EXPECT_EQ(now.substr(512, c.memoFile.size() - 512), c.memoFile.substr(512)) << "the old memos stay";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, NewMemoEndTest,
    ::testing::Values(EndCase{"one end mark", test::Dbt3Builder().at(1, "stary\x1A").build(2), "\x1A"},
                      EndCase{"two end marks", test::Dbt3Builder().at(1, "stary\x1A\x1A").build(2),
                              "\x1A\x1A"},
                      EndCase{"one end mark, then an empty memo with one",
                              test::Dbt3Builder().at(1, "stary\x1A").at(2, "\x1A").build(3), "\x1A"},
                      EndCase{"no memo yet", test::Dbt3Builder().build(1), "\x1A\x1A"}),
    [](const auto &info) { return test::caseName(info.param.what); });

} // namespace
} // namespace zv
