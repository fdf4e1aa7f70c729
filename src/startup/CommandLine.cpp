#include "startup/CommandLine.h"

#include "platform/libs/officelink/FtpsClient.h"
#include "platform/os/Process.h"

namespace zv {

std::vector<std::string> takeCommandLine(int argc, char **argv)
{
    std::vector<std::string> tokens;
    for (int i = 1; i < argc; ++i) {
        const std::string given = argv[i];
        std::string token = keepPassword(given);
        if (token != given)
            os::rewriteArgument(argv[i], token);
        tokens.push_back(std::move(token));
    }
    return tokens;
}

} // namespace zv
