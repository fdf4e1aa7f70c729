#include "startup/CommandLine.h"

#include "platform/libs/officelink/FtpsClient.h"
#include "platform/os/Process.h"

#include <algorithm>

namespace zv {

namespace {

// The tokens as given, kept by hideEarly() when one held a password.
std::vector<std::string> &givenTokens()
{
    static std::vector<std::string> tokens;
    return tokens;
}

// "scheme://user:password@host/..." without ":password"; other text as it is.
std::string withoutPassword(const std::string &token)
{
    const std::size_t scheme = token.find("://");
    if (scheme == std::string::npos)
        return token;
    const std::size_t slash = token.find('/', scheme + 3);
    const std::size_t at = token.rfind('@', slash);
    if (at == std::string::npos || at < scheme + 3)
        return token;
    const std::size_t colon = token.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at)
        return token;
    return token.substr(0, colon) + token.substr(at);
}

// Until here the process list shows the arguments as given. A password
// leaves them now, and the process keeps out of core dumps from now on.
void hideEarly(int argc, char **argv, char **)
{
    bool secret = false;
    for (int i = 1; i < argc && argv; ++i)
        secret = secret || withoutPassword(argv[i]) != argv[i];
    if (!secret)
        return;
    os::keepOutOfCoreDumps(true);
    for (int i = 1; i < argc; ++i) {
        givenTokens().push_back(argv[i]);
        const std::string shown = withoutPassword(argv[i]);
        if (shown != argv[i])
            os::rewriteArgument(argv[i], shown);
    }
}

// The earliest moment the program's own code can run: once the loader has
// mapped the program and its libraries, before any library's initialisers
// (the process list showed the password while the libraries were mapped:
// the administration document recommends leaving it out of the address).
[[gnu::used, gnu::section(".preinit_array")]] void (*const kHideEarly)(int, char **, char **) = hideEarly;

} // namespace

std::vector<std::string> takeCommandLine(int argc, char **argv)
{
    std::vector<std::string> &given = givenTokens();
    std::vector<std::string> tokens;
    for (int i = 1; i < argc; ++i) {
        const std::string as = size_t(i - 1) < given.size() ? given[size_t(i - 1)] : std::string(argv[i]);
        std::string token = keepPassword(as);
        if (token != argv[i])
            os::rewriteArgument(argv[i], token);
        tokens.push_back(std::move(token));
    }
    for (std::string &token : given)
        std::fill(token.begin(), token.end(), '\0');
    given.clear();
    return tokens;
}

} // namespace zv
