#include "platform/os/FaultInjection.h"

#include <atomic>

namespace zv::os {

namespace {
std::atomic<int> g_remaining[3] = {0, 0, 0};
}

void failNthOperation(FaultPoint point, int nth)
{
    g_remaining[static_cast<int>(point)] = nth;
}

void clearFaults()
{
    for (auto &r : g_remaining)
        r = 0;
}

bool shouldFail(FaultPoint point)
{
    auto &r = g_remaining[static_cast<int>(point)];
    int value = r.load();
    while (value > 0) {
        if (r.compare_exchange_weak(value, value - 1))
            return value == 1;
    }
    return false;
}

} // namespace zv::os
