#include "CallCount.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace zv::bench {
namespace {

const std::set<std::string> kStatCalls = {"stat",    "lstat",  "fstat",     "newfstatat", "fstatat64",
                                          "statx",   "access", "faccessat", "faccessat2", "statfs",
                                          "fstatfs", "stat64", "lstat64",   "fstat64"};
const std::set<std::string> kOpenCalls = {"open", "openat", "openat2", "creat"};

std::string ownExecutable()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, std::size_t(n)) : std::string();
}

bool runAndWait(std::vector<std::string> texts)
{
    std::vector<char *> argv;
    for (std::string &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// strace -c's table: "% time seconds usecs/call calls [errors] syscall",
// then a dashed line and a total.
CallCount readSummary(const std::string &file)
{
    CallCount count;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string w; fields >> w;)
            words.push_back(w);
        if (words.size() < 5 || words.back() == "total" || words[0].front() == '%' || words[0].front() == '-')
            continue;
        const long calls = std::atol(words[3].c_str());
        const std::string &name = words.back();
        count.bySystemCall[name] += calls;
        if (kStatCalls.count(name))
            count.stat += calls;
        else if (kOpenCalls.count(name))
            count.open += calls;
        else
            count.other += calls;
    }
    return count;
}

} // namespace

std::optional<CallCount> countFileCalls(const std::vector<std::string> &args)
{
    return countFileCalls(ownExecutable(), args);
}

std::optional<CallCount> countFileCalls(const std::string &executable, const std::vector<std::string> &args)
{
    const std::string summary =
        (std::filesystem::temp_directory_path() / ("zv-bench-calls-" + std::to_string(::getpid()))).string();
    std::vector<std::string> command = {
        "strace", "-f", "-c", "-o", summary, "-e", "trace=%file,%%stat,%fstatfs", executable};
    command.insert(command.end(), args.begin(), args.end());
    if (!runAndWait(command)) {
        std::remove(summary.c_str());
        return std::nullopt;
    }
    CallCount count = readSummary(summary);
    std::remove(summary.c_str());
    return count;
}

std::string describe(const CallCount &count)
{
    return std::to_string(count.stat) + " stat, " + std::to_string(count.open) + " open, " +
           std::to_string(count.other) + " other calls naming a file";
}

} // namespace zv::bench
