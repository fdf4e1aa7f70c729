#include "platform/services/Launch.h"

#include "platform/os/Process.h"

#include <algorithm>
#include <string>

namespace zv {

bool URUCHOM(std::string_view cProgram)
{
    if (cProgram.find_first_not_of(' ') == std::string_view::npos)
        return false;
    std::string program(cProgram);
    std::replace(program.begin(), program.end(), '\\', '/');
    return os::launchProgram(program, {}, os::LaunchWait::DontWait).isOk();
}

} // namespace zv
