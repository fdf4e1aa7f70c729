#include "startup/StartupState.h"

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

} // namespace zv
