// The first database run on a company completes its contribution settings
// from the built-in rows: every appended month's notice names the published
// accident-insurance rate.
#include "ZvRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace zv::e2e;
namespace fs = std::filesystem;

TEST(ReferenceRatesE2E, AppendedMonthsCarryThePublishedAccidentRate)
{
    ProgramFolder prog("reference-rates");
    fs::create_directories(prog.dataRoot() / "2026");
    RunResult r = prog.run({"-x"}, "answer no\n"); // the exit run's backup offer
    ASSERT_EQ(r.exitCode, 0) << r.transcriptText();

    const std::string lead = "POWIADOMIENIE: Uzupełniono automatycznie składki";
    std::vector<std::string> notices;
    std::copy_if(r.transcript.begin(), r.transcript.end(), std::back_inserter(notices),
                 [&](const std::string &line) { return line.starts_with(lead); });
    // The year before the working one and the working one, month by month.
    ASSERT_EQ(notices.size(), 24u) << r.transcriptText();
    EXPECT_TRUE(
        notices.front().ends_with("Stawka na ubezpieczenie wypadkowe została zmieniona i wynosi 1.67%."))
        << notices.front();
    for (std::size_t i = 1; i < notices.size(); ++i)
        EXPECT_TRUE(
            notices[i].ends_with("Stawka na ubezpieczenie wypadkowe NIE została zmieniona i wynosi 1.67%."))
            << notices[i];
}
