// No failure of a write, a save or a walk step is dropped without a word:
// a (void) on such a call needs a comment near it saying why dropping the
// failure is right (a clean-up whose failure is told already, say).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Calls whose failure means data not written or a walk not made.
const std::regex kDropped(
    R"(\(void\)\s*[A-Za-z_][A-Za-z0-9_:.\->()\[\] ]*?\b(skip|flush|save|zapisz[A-Za-z]*|Zapisz[A-Za-z]*|write[A-Za-z]*|set|setText|setNumber|setDate|setDateTime|setLogical|setMemo|setDeleted|append[A-Za-z]*|replaceFileAtomically|copyFile|sync|commit)\s*\()");

// A comment on the line or on one of the two lines above it.
constexpr int kReasonWithin = 2;

TEST(SourceRules, NoFailureOfAWriteASaveOrAStepIsDroppedWithoutAWordOnWhy)
{
    std::vector<std::string> found;
    const fs::path top = ZV_SOURCE_DIR;
    int files = 0;
    for (const auto &entry : fs::recursive_directory_iterator(top / "src")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!std::regex_search(lines[i], kDropped))
                continue;
            bool reason = false;
            for (std::size_t back = 0; back <= kReasonWithin && back <= i; ++back)
                reason = reason || lines[i - back].find("//") != std::string::npos;
            if (!reason)
                found.push_back(fs::relative(entry.path(), top).generic_string() + ":" +
                                std::to_string(i + 1) + ": " + lines[i]);
        }
    }
    ASSERT_GT(files, 100) << "the sources were not found under " << ZV_SOURCE_DIR;
    EXPECT_TRUE(found.empty()) << "failures dropped without a reason:\n" << ::testing::PrintToString(found);
}

} // namespace
