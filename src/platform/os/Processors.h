// How many processors the process may keep busy. The machine's count
// (std::thread::hardware_concurrency) ignores the affinity mask and the
// control group's CPU quota, so under taskset, a cpuset or a container's
// limit a pool sized by it starts threads that only take turns.
#pragma once

#include <optional>
#include <string_view>

namespace zv::os {

// The processors the affinity mask allows, fewer where the control group
// (or one above it) grants less CPU time than that, rounded up; at least 1.
int usableProcessors();

// The processors' worth of time a quota grants: `quota` microseconds in
// every `period` ("max" or a negative quota: no limit). As cgroup v2 writes
// cpu.max ("50000 100000") and v1 cpu.cfs_quota_us / cpu.cfs_period_us.
std::optional<double> processorsOfQuota(std::string_view quota, std::string_view period);

// `allowed` processors cut to a quota, rounded up; at least 1.
int processorsWithin(int allowed, std::optional<double> quota);

} // namespace zv::os
