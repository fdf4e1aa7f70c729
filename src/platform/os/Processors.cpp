#include "platform/os/Processors.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace zv::os {
namespace {

constexpr const char *kCgroupRoot = "/sys/fs/cgroup";

std::optional<std::string> firstLine(const std::string &path)
{
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line))
        return std::nullopt;
    return line;
}

std::optional<long long> wholeNumber(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
        text.remove_suffix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

int affinityProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::optional<double> tighter(std::optional<double> a, std::optional<double> b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return std::min(*a, *b);
}

// The quota of one control group folder, in either version's files.
std::optional<double> folderQuota(const std::string &folder)
{
    if (auto cpuMax = firstLine(folder + "/cpu.max")) {
        std::istringstream words(*cpuMax);
        std::string quota, period;
        words >> quota >> period;
        return processorsOfQuota(quota, period);
    }
    const auto quota = firstLine(folder + "/cpu.cfs_quota_us");
    const auto period = firstLine(folder + "/cpu.cfs_period_us");
    return quota && period ? processorsOfQuota(*quota, *period) : std::nullopt;
}

// The tightest quota on the way from the process's group up to the root of
// the hierarchy mounted at `mount`.
std::optional<double> quotaUpFrom(const std::string &mount, std::string group)
{
    std::optional<double> quota;
    while (true) {
        quota = tighter(quota, folderQuota(mount + (group == "/" ? "" : group)));
        const std::size_t slash = group.find_last_of('/');
        if (group.empty() || group == "/" || slash == std::string::npos)
            return quota;
        group = slash == 0 ? "/" : group.substr(0, slash);
    }
}

// /proc/self/cgroup: "0::/path" for v2, "4:cpu,cpuacct:/path" for v1.
std::optional<double> cgroupQuota()
{
    std::ifstream in("/proc/self/cgroup");
    std::optional<double> quota;
    for (std::string line; std::getline(in, line);) {
        const std::size_t first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string group = line.substr(second + 1);
        if (controllers.empty()) {
            quota = tighter(quota, quotaUpFrom(kCgroupRoot, group));
            continue;
        }
        std::istringstream names(controllers);
        for (std::string name; std::getline(names, name, ',');)
            if (name == "cpu") {
                quota = tighter(quota, quotaUpFrom(std::string(kCgroupRoot) + "/" + controllers, group));
                break;
            }
    }
    return quota;
}

} // namespace

std::optional<double> processorsOfQuota(std::string_view quota, std::string_view period)
{
    const auto microseconds = wholeNumber(quota), every = wholeNumber(period);
    if (!microseconds || !every || *microseconds <= 0 || *every <= 0)
        return std::nullopt; // "max", -1 or unreadable: no limit
    return static_cast<double>(*microseconds) / static_cast<double>(*every);
}

int processorsWithin(int allowed, std::optional<double> quota)
{
    allowed = std::max(1, allowed);
    if (!quota)
        return allowed;
    return std::clamp(static_cast<int>(std::ceil(*quota - 1e-9)), 1, allowed);
}

int usableProcessors()
{
    return processorsWithin(affinityProcessors(), cgroupQuota());
}

} // namespace zv::os
