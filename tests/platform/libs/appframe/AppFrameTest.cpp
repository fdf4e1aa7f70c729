#include "platform/libs/appframe/Aplikacja.h"
#include "platform/libs/appframe/AppQuit.h"

#include <gtest/gtest.h>

using namespace zv;

TEST(Aplikacja, SwitchIsAWholeToken)
{
    Aplikacja app("2026.5.4.5199");
    app.aParametry = {"-x", "-dd", "/srv/a"};
    EXPECT_TRUE(app.Parametr("-x"));
    EXPECT_TRUE(app.parametr("-x"));
    EXPECT_FALSE(app.Parametr("-d"));
    EXPECT_FALSE(app.Parametr("-X"));
    EXPECT_EQ(app.token(3), "/srv/a");
    EXPECT_EQ(app.token(4), "");
    EXPECT_EQ(app.cNumerWersji, "2026.5.4.5199");
}

TEST(Aplikacja, LoadingScreenShownOnlyWhenAsked)
{
    Aplikacja app("1");
    app.RozpocznijLadowanie(false);
    EXPECT_FALSE(app.oknoLadowania());
    app.RozpocznijLadowanie(true);
    app.ustawNapisLadowania("Przygotowywanie do uruchomienia");
    EXPECT_TRUE(app.oknoLadowania());
    EXPECT_EQ(app.napisLadowania(), "Przygotowywanie do uruchomienia");
    app.ZakonczLadowanie();
    EXPECT_FALSE(app.oknoLadowania());
}

TEST(AppQuit, RunsTheExitProcedureOnceThenEndsWithTheFirstCode)
{
    std::vector<int> procedureRuns, ends;
    resetQuitState();
    setProcessEnd([&](int code) { ends.push_back(code); });
    setExitProcedure([&](int code) {
        procedureRuns.push_back(code);
        // An ending asked for inside the exit procedure does not run it again.
        try {
            APPQUIT(5);
        } catch (const ProcessEnded &) {
        }
    });
    try {
        APPQUIT(1);
    } catch (const ProcessEnded &e) {
        EXPECT_EQ(e.exitCode, 1);
    }
    EXPECT_EQ(procedureRuns, std::vector<int>{1});
    EXPECT_EQ(ends, (std::vector<int>{1, 1}));
    EXPECT_EQ(currentExitCode(), 1);
    setExitProcedure({});
    setProcessEnd({});
    resetQuitState();
}

TEST(AppQuit, ARestartStartsOnlyAfterTheExitProcedure)
{
    std::vector<std::string> order;
    resetQuitState();
    setExitProcedure([&](int) { order.push_back("exit"); });
    setProcessEnd([&](int) { order.push_back("end"); });
    startAfterQuit([&] {
        order.push_back("start");
        return std::optional<int>();
    });
    try {
        APPQUIT(0);
    } catch (const ProcessEnded &) {
    }
    EXPECT_EQ(order, (std::vector<std::string>{"exit", "start", "end"}));
    setExitProcedure({});
    setProcessEnd({});
    resetQuitState();
}

// A restart that waited for the new run ends this process with the new
// run's exit code; one that did not keeps this run's own.
TEST(AppQuit, ARestartThatWaitedEndsWithTheNewRunsExitCode)
{
    for (const std::optional<int> newRun : {std::optional<int>(2), std::optional<int>()}) {
        resetQuitState();
        int ended = -1;
        setProcessEnd([&](int code) { ended = code; });
        startAfterQuit([newRun] { return newRun; });
        try {
            APPQUIT(0);
        } catch (const ProcessEnded &) {
        }
        EXPECT_EQ(ended, newRun.value_or(0));
    }
    setProcessEnd({});
    resetQuitState();
}
