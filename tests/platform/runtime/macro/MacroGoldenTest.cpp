// Golden files: golden/<rule>.txt holds one macro text a line, each run in
// turn against one fresh session, with the expected outcome on the line:
//
//     1 + 2 * 3          // expect: 7
//     1 / 0              // expect error: Dzielenie przez zero
//
// An error is expected as a part of its message; every error must carry the
// macro text as its context. Lines starting with "//" are comments.
#include "MacroFixture.h"

#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/macro/Macro.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace zv;

namespace {

const std::filesystem::path kGoldenDir =
    std::filesystem::path(ZV_SOURCE_DIR) / "tests/platform/runtime/macro/golden";

std::vector<std::string> goldenFiles()
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(kGoldenDir)) {
        if (entry.path().extension() == ".txt")
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class MacroGolden : public ::testing::TestWithParam<std::string> {};

TEST_P(MacroGolden, EveryLineGivesItsExpectedOutcome)
{
    Session session;
    macrotest::registerTestNames(session);

    std::ifstream in(kGoldenDir / (GetParam() + ".txt"));
    ASSERT_TRUE(in) << GetParam();
    std::string line;
    int lineNumber = 0;
    int checked = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.rfind("//", 0) == 0 || text::isBlank(line))
            continue;
        const std::size_t marker = line.rfind("// expect");
        ASSERT_NE(marker, std::string::npos) << GetParam() << ":" << lineNumber << " has no expectation";
        const std::string macro = text::trimRight(line.substr(0, marker));
        const std::string expectation = line.substr(marker + 3);
        SCOPED_TRACE(GetParam() + ".txt:" + std::to_string(lineNumber) + ": " + macro);
        ++checked;

        const std::string kValue = "expect: ", kError = "expect error: ";
        if (expectation.rfind(kValue, 0) == 0) {
            try {
                EXPECT_EQ(macrotest::show(evalMacro(session, macro)), expectation.substr(kValue.size()));
            } catch (const RuntimeError &e) {
                ADD_FAILURE() << "unexpected error: " << e.describe();
            }
        } else if (expectation.rfind(kError, 0) == 0) {
            try {
                Value v = evalMacro(session, macro);
                ADD_FAILURE() << "expected an error, got " << macrotest::show(v);
            } catch (const RuntimeError &e) {
                EXPECT_NE(std::string(e.what()).find(expectation.substr(kError.size())), std::string::npos)
                    << e.what();
                EXPECT_EQ(e.context(), macro);
            }
        } else {
            ADD_FAILURE() << "unknown expectation: " << expectation;
        }
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Rules, MacroGolden, ::testing::ValuesIn(goldenFiles()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

} // namespace
