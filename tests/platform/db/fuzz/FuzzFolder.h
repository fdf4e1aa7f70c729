// The folder a fuzzing process writes its tables into: in memory where
// /dev/shm is there (the writes sync their files), in /tmp otherwise. It is
// removed when the process ends; one a process left when it died (a crash
// found, a time-out) is removed by the next fuzzing process that starts.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace zv::test {

namespace fuzzfolder {

inline std::string &made()
{
    static std::string path;
    return path;
}

inline void removeMade()
{
    std::error_code ignored;
    std::filesystem::remove_all(made(), ignored);
}

// "<prefix><pid>-XXXXXX" folders in `parent` whose process is gone.
inline void removeLeftBehind(const std::string &parent, const std::string &prefix)
{
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(parent, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0)
            continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            std::filesystem::remove_all(entry.path(), ignored);
        }
    }
}

} // namespace fuzzfolder

// `prefix` names the fuzzer ("zvfuzzw-"); made on the first call.
inline const std::string &fuzzFolder(const std::string &prefix)
{
    std::string &path = fuzzfolder::made();
    if (!path.empty())
        return path;
    for (const char *parent : {"/dev/shm", "/tmp"}) {
        fuzzfolder::removeLeftBehind(parent, prefix);
        std::string pattern = std::string(parent) + "/" + prefix + std::to_string(::getpid()) + "-XXXXXX";
        if (::mkdtemp(pattern.data())) {
            path = pattern;
            std::atexit(fuzzfolder::removeMade);
            return path;
        }
    }
    std::abort(); // nowhere to write: the fuzzer cannot run
}

} // namespace zv::test
