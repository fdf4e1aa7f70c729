#include "startup/StartupState.h"

#include "platform/libs/appframe/Aplikacja.h"
#include "platform/runtime/Session.h"

namespace zv {

StartupState::~StartupState()
{
    if (startupThread.joinable())
        startupThread.join();
}

StartupState &startupState()
{
    return session().component<StartupState>();
}

Aplikacja &runningApplication()
{
    return *globals().objectAs<Aplikacja>("oApp");
}

} // namespace zv
