#include "FreshProcess.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace zv::bench {

namespace {

// The child finds the pipe for its peak memory under this name.
constexpr const char *kPeakPipe = "ZV_BENCH_PEAK_FD";

long readPeak(int fd)
{
    char text[32] = {};
    size_t got = 0;
    for (ssize_t n; got + 1 < sizeof text && (n = ::read(fd, text + got, sizeof text - 1 - got)) != 0;)
        if (n > 0)
            got += size_t(n);
        else if (errno != EINTR)
            break;
    return std::atol(text);
}

} // namespace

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
    int peak[2];
    if (::pipe(peak) != 0)
        std::abort();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        std::abort();
    if (child == 0) {
        ::close(peak[0]);
        ::setenv(kPeakPipe, std::to_string(peak[1]).c_str(), 1);
        ::execv(executable.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(peak[1]);
    const long told = readPeak(peak[0]);
    ::close(peak[0]);
    int status = 0;
    struct rusage usage {};
    while (::wait4(child, &status, 0, &usage) < 0)
        if (errno != EINTR)
            std::abort();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "fresh run of %s failed\n", args.empty() ? "" : args[0].c_str());
        std::abort();
    }
    // A child that tells its own peak is counted from its start; the
    // system's count also holds the parent's pages copied at the fork.
    return told > 0 ? told : usage.ru_maxrss;
}

void tellPeakMemory()
{
    const char *fd = std::getenv(kPeakPipe);
    if (!fd)
        return;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) {
            const std::string kib = std::to_string(std::atol(line.c_str() + 6));
            if (::write(std::atoi(fd), kib.data(), kib.size()) != ssize_t(kib.size()))
                std::perror("peak memory");
            return;
        }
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
