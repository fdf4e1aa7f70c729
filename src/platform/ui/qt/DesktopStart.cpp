#include "platform/ui/qt/DesktopStart.h"

#include "platform/ui/qt/QtFrontEnd.h"

#include <QApplication>

#include <cstdlib>

namespace zv::qt {
namespace {

bool isSet(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value;
}

} // namespace

std::string whyNoDisplay()
{
    if (isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"))
        return {};
    return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
}

std::string howToStartWithoutDisplay()
{
    return "Start it on a virtual display:\n"
           "  xvfb-run -a ./zv\n"
           "or with the scripted front-end, without windows:\n"
           "  ZV_FRONTEND=headless ZV_SCRIPT=<script> [ZV_TRANSCRIPT=<file>] ./zv\n";
}

std::unique_ptr<FrontEnd> startDesktop(int &argc, char **argv, std::string &why)
{
    why = whyNoDisplay();
    if (!why.empty())
        return nullptr;
    auto application = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return std::make_unique<QtFrontEnd>(std::move(application));
}

} // namespace zv::qt
