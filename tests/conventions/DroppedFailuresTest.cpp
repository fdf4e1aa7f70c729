// A failure is never dropped. The types see to it where they can: every
// Status, Result and QueryStep is [[nodiscard]], so a call whose failure
// goes unread does not build. The one way past them is a cast to void,
// which these rules forbid on any call; a query's rows are read by the one
// walk over them, which hands its failure on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Line {
    std::string where; // "src/...:line"
    std::string text;
};

// Every line of the program's sources, comments left out.
std::vector<Line> sourceLines()
{
    std::vector<Line> out;
    const fs::path top = ZV_SOURCE_DIR;
    for (const auto &entry : fs::recursive_directory_iterator(top / "src")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        int number = 0;
        for (std::string text; std::getline(in, text);) {
            ++number;
            if (const auto comment = text.find("//"); comment != std::string::npos)
                text.erase(comment);
            out.push_back(
                {fs::relative(entry.path(), top).generic_string() + ":" + std::to_string(number), text});
        }
    }
    return out;
}

// Lines holding a cast to void of anything but a plain name (an unused
// parameter, `(void)name;`).
std::vector<std::string> voidCasts(const std::vector<Line> &lines)
{
    static const std::regex plainName(R"(\(void\)\s*[A-Za-z_][A-Za-z0-9_]*\s*[,;])");
    std::vector<std::string> found;
    for (const Line &line : lines) {
        const std::string rest = std::regex_replace(line.text, plainName, "");
        if (rest.find("(void)") != std::string::npos)
            found.push_back(line.where + ": " + line.text);
    }
    return found;
}

TEST(SourceRules, NoFailureIsCastAway)
{
    const std::vector<Line> lines = sourceLines();
    ASSERT_GT(lines.size(), 10000u) << "the sources were not found under " << ZV_SOURCE_DIR;
    const std::vector<std::string> found = voidCasts(lines);
    EXPECT_TRUE(found.empty()) << "results cast to void (handle the failure, hand it on, or record it with "
                                  "reportDroppedFailure where nobody can be told):\n"
                               << ::testing::PrintToString(found);
}

TEST(SourceRules, TheRuleSeesEveryCastOfACall)
{
    const std::vector<Line> cases = {
        {"a", "    (void)table->close();"},           {"b", "    (void)!::write(fd, data, n);"},
        {"c", "    (void) pool.close(area);"},        {"d", "    x = 1; (void)os::removeFile(path);"},
        {"e", "    (void)s, (void)length, (void)v;"}, {"f", "    (void)unused;"},
    };
    EXPECT_EQ(voidCasts(cases),
              (std::vector<std::string>{"a:     (void)table->close();", "b:     (void)!::write(fd, data, n);",
                                        "c:     (void) pool.close(area);",
                                        "d:     x = 1; (void)os::removeFile(path);"}));
}

TEST(SourceRules, AQuerysRowsAreReadByTheOneWalk)
{
    // The query layer itself and its walk are where a step is taken.
    const std::vector<std::string> walkItself = {"src/platform/db/Xbase.h", "src/platform/db/Xbase.cpp",
                                                 "src/platform/db/QueryWalk.h"};
    std::vector<std::string> found;
    for (const Line &line : sourceLines()) {
        const std::string file = line.where.substr(0, line.where.rfind(':'));
        if (std::find(walkItself.begin(), walkItself.end(), file) == walkItself.end() &&
            line.text.find("XQLNEXT(") != std::string::npos)
            found.push_back(line.where + ": " + line.text);
    }
    EXPECT_TRUE(found.empty()) << "rows read by a loop of its own (use walkQuery):\n"
                               << ::testing::PrintToString(found);
}

} // namespace
