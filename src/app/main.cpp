// The zv executable: picks the front-end and runs the start sequence.
#include "platform/ui/Gui.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"
#ifdef ZV_WITH_QT
#include "platform/ui/qt/DesktopStart.h"
#endif

#include <cstdio>
#include <iostream>

namespace {

// Exit code of a run whose front-end could not start.
constexpr int kFrontEndFailure = 2;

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
        gui().setFrontEnd(std::move(*headless));
        return true;
    }
#ifdef ZV_WITH_QT
    std::string why;
    if (auto desktop = qt::startDesktop(argc, argv, why)) {
        gui().setFrontEnd(std::move(desktop));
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
    if (!installFrontEnd(argc, argv))
        return kFrontEndFailure;
    std::puts("zv");
    return 0;
}
