#include "platform/libs/appframe/AppQuit.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <utility>

namespace zv {
namespace {

struct QuitState {
    std::function<void(int)> exitProcedure;
    std::function<void(int)> processEnd;
    std::function<std::optional<int>()> afterExit;
    bool exitProcedureRan = false;
    int exitCode = -1;
};

QuitState &state()
{
    static QuitState s;
    return s;
}

} // namespace

void setExitProcedure(std::function<void(int)> procedure)
{
    state().exitProcedure = std::move(procedure);
}

void setProcessEnd(std::function<void(int)> end)
{
    state().processEnd = std::move(end);
}

bool hasExitProcedure()
{
    return static_cast<bool>(state().exitProcedure);
}

bool hasProcessEnd()
{
    return static_cast<bool>(state().processEnd);
}

void startAfterQuit(std::function<std::optional<int>()> start)
{
    state().afterExit = std::move(start);
}

void resetQuitState()
{
    state().afterExit = nullptr;
    state().exitProcedureRan = false;
    state().exitCode = -1;
}

int currentExitCode()
{
    return state().exitCode;
}

void failTheEnding(int code)
{
    QuitState &s = state();
    if (s.exitProcedureRan && s.exitCode == 0)
        s.exitCode = code;
}

void APPQUIT(int nExitCode)
{
    QuitState &s = state();
    // A second APPQUIT from inside the exit procedure ends with the code of
    // the first ending: the procedure already decided on that code.
    if (!s.exitProcedureRan) {
        s.exitCode = nExitCode;
        s.exitProcedureRan = true;
        if (s.exitProcedure)
            s.exitProcedure(nExitCode);
    }
    int code = s.exitCode;
    if (s.afterExit) {
        auto start = std::move(s.afterExit);
        s.afterExit = nullptr;
        if (std::optional<int> ended = start())
            code = *ended;
    }
    if (s.processEnd) {
        s.processEnd(code);
    } else {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        std::exit(code);
    }
    throw ProcessEnded{code};
}

} // namespace zv
