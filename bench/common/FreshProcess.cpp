#include "FreshProcess.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zv::bench {

long runFresh(const std::vector<std::string> &args)
{
    return runFresh("/proc/self/exe", args);
}

long runFresh(const std::string &executable, const std::vector<std::string> &args)
{
    std::vector<std::string> texts = {executable};
    texts.insert(texts.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        std::abort();
    if (child == 0) {
        ::execv(executable.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    while (::wait4(child, &status, 0, &usage) < 0)
        if (errno != EINTR)
            std::abort();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "fresh run of %s failed\n", args.empty() ? "" : args[0].c_str());
        std::abort();
    }
    return usage.ru_maxrss;
}

std::string argumentValue(int argc, char **argv, const std::string &name)
{
    const std::string prefix = "--" + name + "=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0)
            return argv[i] + prefix.size();
    return {};
}

} // namespace zv::bench
