// The zv executable: picks the front-end, registers the program's public
// names and runs the start sequence, which ends the process with its exit code.
#include "startup/Main.h"
#include "app/Program.h"
#include "platform/libs/appframe/AppQuit.h"
#include "platform/os/Clock.h"
#include "platform/os/Memory.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"
#include "startup/CommandLine.h"

#include <cstdlib>
#include <iostream>

// The desktop front-end, when this build has it.
#ifdef ZV_WITH_QT
#include "platform/ui/qt/DesktopStart.h"
#endif

namespace {

// The front-end the run asks for: the scripted one with ZV_FRONTEND=headless,
// else the desktop one, which needs a display. False (having said why and
// how to start instead) when none can start.
bool installFrontEnd(int &argc, char **argv)
{
    using namespace zv;
    auto headless = HeadlessFrontEnd::fromEnvironment();
    if (!headless) {
        std::cerr << "zv: " << headless.status().toString() << "\n";
        return false;
    }
    if (*headless) {
        HeadlessFrontEnd *scripted = headless->get();
        gui().setFrontEnd(std::move(*headless));
        wireProcessEnd(scripted);
        return true;
    }
#ifdef ZV_WITH_QT
    std::string why;
    if (auto desktop = qt::startDesktop(argc, argv, why)) {
        gui().setFrontEnd(std::move(desktop));
        wireProcessEnd(nullptr);
        return true;
    }
    std::cerr << "zv: " << why << ".\n" << qt::howToStartWithoutDisplay();
#else
    (void)argc;
    (void)argv;
    std::cerr << "zv: this build has no desktop front-end; start it headless with\n"
                 "  ZV_FRONTEND=headless ZV_SCRIPT=<script> [ZV_TRANSCRIPT=<file>] ./zv\n";
#endif
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace zv;
    // First of all: a password on the command line leaves the process list.
    const std::vector<std::string> tokens = takeCommandLine(argc, argv);
    os::keepFreedMemoryForReuse();

    // A malformed ZV_TODAY is ignored (the system date counts), and said once.
    if (const Status &clock = os::processClockEnvironmentStatus(); !clock)
        std::cerr << "zv: " << clock.message() << "; the variable is ignored\n";

    if (!installFrontEnd(argc, argv))
        return kFrontEndFailure;

    try {
        try {
            wireProgram();
            MAIN(tokens);
        } catch (const ScriptError &) {
            throw;
        } catch (const std::exception &error) {
            // A run-time error that no guarded section caught (a failed write
            // at start-up, say): the global error handler shows it and the run
            // ends as a failed one instead of aborting. The exit it runs may
            // still ask the user (a scripted run's script may have ended).
            if (const ErrorHandler handler = session().errorHandler()) {
                const auto *runtime = dynamic_cast<const RuntimeError *>(&error);
                handler(runtime ? *runtime : RuntimeError(error.what()));
            }
            APPQUIT(1);
        }
    } catch (const ScriptError &error) {
        std::cerr << "zv: the scripted run cannot go on: " << error.what() << "\n";
        return kFrontEndFailure;
    }
}
