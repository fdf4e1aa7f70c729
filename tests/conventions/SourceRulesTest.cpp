// A rule of the program's own code that a reader cannot check at a glance
// across hundreds of files: every table is walked by the one walk, which
// ends on an error and hands it on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct SourceFile {
    std::string relative; // from the source tree's top, "src/..."
    std::string text;
};

std::vector<SourceFile> programSources()
{
    std::vector<SourceFile> out;
    const fs::path top = ZV_SOURCE_DIR;
    for (const auto &entry : fs::recursive_directory_iterator(top / "src")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        out.push_back({fs::relative(entry.path(), top).generic_string(), text.str()});
    }
    return out;
}

int lineOf(const std::string &text, std::size_t offset)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

// The text between the parenthesis at `open` and its partner.
std::string parenthesized(const std::string &text, std::size_t open)
{
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(')
            ++depth;
        else if (text[i] == ')' && --depth == 0)
            return text.substr(open + 1, i - open - 1);
    }
    return {};
}

// Loops that test for the end of a table themselves: each is a walk of its
// own, which the one walk replaces.
std::vector<std::string> ownWalks(const SourceFile &file)
{
    std::vector<std::string> out;
    static const std::regex loop(R"(\b(for|while)\s*\()");
    for (auto it = std::sregex_iterator(file.text.begin(), file.text.end(), loop);
         it != std::sregex_iterator(); ++it) {
        const std::size_t open = static_cast<std::size_t>(it->position() + it->length() - 1);
        if (parenthesized(file.text, open).find("eof()") != std::string::npos)
            out.push_back(file.relative + ":" + std::to_string(lineOf(file.text, open)));
    }
    return out;
}

TEST(SourceRules, EveryTableIsWalkedByTheOneWalk)
{
    // The table itself and the walk are where a step and the end are known.
    const std::vector<std::string> walkItself = {"src/platform/db/Table.h", "src/platform/db/Table.cpp",
                                                 "src/platform/db/TableWalk.h"};
    std::vector<std::string> found;
    const std::vector<SourceFile> sources = programSources();
    ASSERT_GT(sources.size(), 100u) << "the sources were not found under " << ZV_SOURCE_DIR;
    for (const SourceFile &file : sources) {
        if (std::find(walkItself.begin(), walkItself.end(), file.relative) != walkItself.end())
            continue;
        for (const std::string &at : ownWalks(file))
            found.push_back(at);
    }
    EXPECT_TRUE(found.empty()) << "walks of their own (use walkTable, walkFromHere or walkBackFromHere):\n"
                               << ::testing::PrintToString(found);
}

} // namespace
