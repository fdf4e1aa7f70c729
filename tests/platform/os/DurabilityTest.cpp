// The rule of durable changes (platform/os/Durability.h) as the file layer
// keeps it, read from its record of changes: data synced before the name
// that makes it count, and every new name synced in its folder.
#include "platform/os/Durability.h"

#include "platform/os/FileJournal.h"
#include "platform/os/FileSystem.h"

#include "support/FileJournal.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace zv::os {
namespace {

using zv::testing::TempFolder;

// The changes `action` makes under `tmp`, as "op path" with paths relative
// to it ("." for itself); writes and opens left out.
std::vector<std::string> changesOf(const TempFolder &tmp, const std::function<void()> &action)
{
    const std::string record = tmp / ".record";
    recordFileChanges(record);
    action();
    recordFileChanges({});
    std::vector<std::string> out;
    // A temporary name's process and counter differ from run to run.
    auto relative = [&](const std::string &path) {
        std::string out = path == tmp.path() ? std::string(".") : path.substr(tmp.path().size() + 1);
        if (const size_t temporary = out.find(".tmp-"); temporary != std::string::npos)
            out = out.substr(0, temporary) + ".tmp-*";
        return out;
    };
    for (const zv::testing::FileChange &c : zv::testing::readFileJournal(record)) {
        if (c.op == "write" || c.op == "open" || c.op == "create")
            continue;
        std::string line = c.op;
        if (!c.path.empty())
            line += " " + relative(c.path);
        if (!c.to.empty())
            line += " " + relative(c.to);
        out.push_back(line);
    }
    return out;
}

struct Case {
    const char *name;
    std::function<void(const TempFolder &)> prepare;
    std::function<Status(const TempFolder &)> action;
    std::vector<std::string> changes;
};

class DurableChange : public ::testing::TestWithParam<Case> {};

TEST_P(DurableChange, SyncsWhatItReliesOn)
{
    const Case &c = GetParam();
    TempFolder tmp;
    c.prepare(tmp);
    Status done;
    EXPECT_EQ(changesOf(tmp, [&] { done = c.action(tmp); }), c.changes);
    EXPECT_TRUE(done.isOk()) << done.toString();
}

INSTANTIATE_TEST_SUITE_P(
    Rule, DurableChange,
    ::testing::Values(
        // Each new folder's name is synced in the folder above, down from
        // the folder that was there.
        Case{"folders",
             [](const TempFolder &) {},
             [](const TempFolder &tmp) { return makeFoldersDurably(tmp / "a/b/c"); },
             {"mkdir a", "mkdir a/b", "mkdir a/b/c", "syncfolder a/b/c", "syncfolder a/b", "syncfolder a",
              "syncfolder ."}},
        Case{"folders-some-there",
             [](const TempFolder &tmp) { ASSERT_TRUE(makeFolder(tmp / "a").isOk()); },
             [](const TempFolder &tmp) { return makeFoldersDurably(tmp / "a/b"); },
             {"mkdir a/b", "syncfolder a/b", "syncfolder a"}},
        // A move between folders: the new name and the old name's going.
        Case{"rename",
             [](const TempFolder &tmp) {
                 ASSERT_TRUE(makeFolders(tmp / "x").isOk() && makeFolders(tmp / "y").isOk());
                 ASSERT_TRUE(replaceFileAtomically(tmp / "x/f", "dane").isOk());
             },
             [](const TempFolder &tmp) { return renameDurably(tmp / "x/f", tmp / "y/f"); },
             {"rename x/f y/f", "syncfolder y", "syncfolder x"}},
        // The data first, then the name that makes it count, then that name.
        Case{"replace",
             [](const TempFolder &) {},
             [](const TempFolder &tmp) { return replaceFileAtomically(tmp / "f", "dane"); },
             {"sync", "rename .f.tmp-* f", "syncfolder ."}},
        Case{"names-up-to",
             [](const TempFolder &tmp) { ASSERT_TRUE(makeFolders(tmp / "a/b").isOk()); },
             [](const TempFolder &tmp) { return syncNames(tmp / "a/b/f", tmp.path()); },
             {"syncfolder a/b", "syncfolder a", "syncfolder ."}}),
    [](const auto &info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

} // namespace
} // namespace zv::os
