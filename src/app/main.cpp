// The zv executable: picks the front-end, puts the program's hooks together
// and runs the start sequence, which ends the process with its exit code.
#include "platform/libs/appframe/AppQuit.h"
#include "platform/os/Clock.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"
#include "startup/Main.h"
#include "startup/StandIns.h"
#include "startup/StartHooks.h"

#include <chrono>
#include <iostream>

namespace {

// Exit code of a run whose front-end could not start or whose script could
// not go on; the program's own codes are 0 and 1.
constexpr int kFrontEndFailure = 2;

zv::Date toDate(std::chrono::year_month_day d)
{
    return zv::Date::fromYmd(static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                             static_cast<unsigned>(d.day()));
}

} // namespace

int main(int argc, char **argv)
{
    using namespace zv;

    if (Status clock = os::processClockEnvironmentStatus(); !clock) {
        std::cerr << "zv: ZV_TODAY: " << clock.toString() << "\n";
        return kFrontEndFailure;
    }
    session().setClock([] { return toDate(os::processClock().today()); });

    auto headless = HeadlessFrontEnd::fromEnvironment();
    if (!headless) {
        std::cerr << "zv: " << headless.status().toString() << "\n";
        return kFrontEndFailure;
    }
    if (!*headless) {
        std::cerr << "zv: this build has no desktop front-end; start it headless with\n"
                     "  ZV_FRONTEND=headless ZV_SCRIPT=<script> [ZV_TRANSCRIPT=<file>] ./zv\n";
        return kFrontEndFailure;
    }
    gui().setFrontEnd(std::move(*headless));

    registerPublicNames();
    completeHooks(startHooks());

    std::vector<std::string> tokens(argv + 1, argv + argc);
    try {
        ERRORSYS();
        DBESYS();
        APPSYS();
        MAIN(tokens);
    } catch (const ScriptError &error) {
        std::cerr << "zv: the scripted run cannot go on: " << error.what() << "\n";
        return kFrontEndFailure;
    }
}
