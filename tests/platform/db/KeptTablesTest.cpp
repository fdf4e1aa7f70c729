// Tables a walk keeps open between its queries: a kept table comes back
// only as a fresh open would give it, whatever another program did to the
// file meanwhile, and it holds no lock while it is kept.
#include "platform/db/KeptTables.h"

#include "TestDir.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Value.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace zv {
namespace {

using test::TestDir;
namespace fs = std::filesystem;

// NAZWA is 10 characters and ILE is 5 digits, the widths the raw bytes in kChanges are written to.
const FieldList kFields = {{"NAZWA", FieldType::Character, 10, 0}, {"ILE", FieldType::Numeric, 5, 0}};

void makeTable(const std::string &path, const std::vector<std::pair<const char *, int>> &rows)
{
    auto t = Table::create(path, kFields);
    ASSERT_TRUE(t) << t.status().toString();
    for (const auto &[name, count] : rows) {
        ASSERT_TRUE((*t)->append());
        ASSERT_TRUE((*t)->set(0, Value(name)));
        ASSERT_TRUE((*t)->set(1, Value(count)));
    }
    ASSERT_TRUE((*t)->close());
}

// Everything a user of the table sees: its layout, page, count and records.
std::string contents(Table &t)
{
    // The string covers the code page name, the read-only flag, the record count and every field
    // as text, walking goTop/skip. Two tables with equal strings look the same to a user.
    std::string out = std::string(codePageName(t.codePage())) + (t.isReadOnly() ? " read-only" : "") + " " +
                      std::to_string(t.recordCount()) + ":";
    for (Status s = t.goTop(); s && !t.eof(); s = t.skip())
        for (int f = 0; f < t.fieldCount(); ++f)
            out += " " + t.getText(f);
    return out;
}

// Bytes another program writes into the file, past this process's tables.
void writeAt(const std::string &path, std::streamoff offset, const std::string &bytes)
{
    // Opening with in|out neither creates nor truncates the file, so only the bytes at the offset
    // change.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.write(bytes.data(), std::streamsize(bytes.size()));
}

struct Layout {
    std::streamoff headerLength = 0, recordLength = 0;
};

// Reads the header through a table of its own and closes it, so the offsets match whatever create
// wrote.
Layout layoutOf(const std::string &path)
{
    auto t = Table::open(path);
    Layout l{std::streamoff((*t)->header().headerLength), std::streamoff((*t)->header().recordLength)};
    (void)(*t)->close();
    return l;
}

struct Change {
    const char *what;
    std::function<void(const std::string &folder)> make;
    // Whether take is expected to return the kept table itself rather than nullptr.
    bool takenBack; // the kept table itself comes back
};

const Change kChanges[] = {
    {"nothing", [](const std::string &) {}, true},
    {"a record rewritten in place",
     [](const std::string &folder) {
         const Layout l = layoutOf(folder + "/T.dbf");
         // Third record (index 2); the +1 skips its deletion flag, and the ten bytes fill NAZWA
         // exactly.
         writeAt(folder + "/T.dbf", l.headerLength + 2 * l.recordLength + 1, "OBCY      ");
     },
     true},
    {"a record appended and counted",
     [](const std::string &folder) {
         const std::string path = folder + "/T.dbf";
         const Layout l = layoutOf(path);
         // A live flag, a 10-character name and a 5-character number make one record, followed by
         // the end-of-file byte.
         const std::string record = std::string(" ") + "NOWY      " + "    9" + "\x1a";
         writeAt(path, l.headerLength + 3 * l.recordLength, record);
         // Sets the header's record count to 4, stored little-endian, so a fresh open sees the new
         // record.
         writeAt(path, 4, std::string("\x04\0\0\0", 4));
     },
     false},
    {"the file replaced by another",
     [](const std::string &folder) {
         // The new table is made in the parent folder and renamed over T.dbf, so the file is
         // replaced whole rather than written in place.
         makeTable(folder + "/../other.dbf", {{"INNY", 7}});
         fs::rename(folder + "/../other.dbf", folder + "/T.dbf");
     },
     false},
    {"a code page file put beside",
     [](const std::string &folder) { test::writeBytes(folder + "/T.cpg", "1250"); }, false},
};

TEST(KeptTables, TakenBackOnlyAsAFreshOpenWouldGiveThem)
{
    resetSession();
    TestDir dir;
    for (const Change &c : kChanges) {
        fs::create_directories(dir / test::caseName(c.what));
        makeTable(dir / (test::caseName(c.what) + "/T"), {{"ŁÓDŹ", 1}, {"B", 2}, {"C", 3}});
    }
    // A folder changed within its time stamps' granularity is not relied
    // on: the tables are kept only once their folders have settled.
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));

    for (const Change &c : kChanges) {
        SCOPED_TRACE(c.what);
        const std::string folder = dir / test::caseName(c.what), path = folder + "/T";
        KeptTables kept;
        // The folder stamp is taken before the open, so a change made between the two is still
        // caught by take.
        auto folderStamp = KeptTables::folderBeforeOpen(path);
        ASSERT_TRUE(folderStamp);
        auto opened = Table::open(path);
        ASSERT_TRUE(opened) << opened.status().toString();
        Table &used = **opened;
        // Shown-deleted, record 2 and a lock are state that a fresh open would not have; the
        // checks after take require it gone.
        used.setShowDeleted(true);
        ASSERT_TRUE(used.goTo(2));
        ASSERT_TRUE(used.lockRecord());
        ASSERT_TRUE(used.set(1, Value(20)));
        ASSERT_TRUE(kept.keep(path, *folderStamp, std::move(*opened)));

        // Kept, it holds no lock and its write is on disk.
        auto other = Table::open(path);
        ASSERT_TRUE(other);
        ASSERT_TRUE((*other)->goTo(2));
        // Success here proves keep released the record lock, and the "   20" that follows proves
        // the write reached the disk.
        EXPECT_TRUE((*other)->lockRecord()) << "the kept table still holds its record";
        EXPECT_EQ((*other)->getText(1), "   20");
        ASSERT_TRUE((*other)->close());

        c.make(folder);
        os::FileStamp keptFolder;
        // keptFolder is filled in by take.
        std::unique_ptr<Table> back = kept.take(path, OpenOptions{}, keptFolder);
        EXPECT_EQ(back != nullptr, c.takenBack);
        auto fresh = Table::open(path);
        ASSERT_TRUE(fresh) << fresh.status().toString();
        if (back) {
            EXPECT_EQ(back->recno(), 1u);
            EXPECT_FALSE(back->showDeleted());
            EXPECT_EQ(back->order(), 0);
            EXPECT_EQ(contents(*back), contents(**fresh));
        }
        // This check makes sure the equality above compared against a table that really saw the
        // in-place rewrite.
        if (std::string(c.what) == "a record rewritten in place") {
            EXPECT_NE(contents(**fresh).find("OBCY"), std::string::npos);
        }
        ASSERT_TRUE((*fresh)->close());
    }
}

TEST(KeptTables, OpenedWithOtherOrdersOpensAfresh)
{
    resetSession();
    TestDir dir;
    makeTable(dir / "T", {{"A", 1}});
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    KeptTables kept;
    // The stamp is taken once and reused for both keeps in the loop.
    auto folder = KeptTables::folderBeforeOpen(dir / "T");
    ASSERT_TRUE(folder);
    for (const std::vector<std::string> &keys : {std::vector<std::string>{}, {"NAZWA"}}) {
        auto t = Table::open(dir / "T");
        ASSERT_TRUE(t);
        ASSERT_TRUE(kept.keep(dir / "T", *folder, std::move(*t)));
        os::FileStamp keptFolder;
        // Only the default, empty index keys may reuse the kept table; asking for the NAZWA order
        // must open afresh.
        EXPECT_EQ(kept.take(dir / "T", OpenOptions{.indexKeys = keys}, keptFolder) != nullptr, keys.empty());
    }
}

} // namespace
} // namespace zv
