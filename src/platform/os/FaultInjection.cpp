#include "platform/os/FaultInjection.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace zv::os {

namespace {
std::atomic<int> g_remaining[3] = {0, 0, 0};

enum class Kind { Kill, Torn, IoError, DiskFull };

// The harness's choice, read once from the environment.
struct Harness {
    long faultyWrite = 0; // 0: no fault
    Kind kind = Kind::IoError;
    int traceFd = -1;
    std::atomic<long> writes{0};

    Harness()
    {
        if (const char *n = std::getenv("ZV_FAULT_WRITE"))
            faultyWrite = std::atol(n);
        if (const char *k = std::getenv("ZV_FAULT_KIND")) {
            const std::string_view kind = k;
            this->kind = kind == "kill"     ? Kind::Kill
                         : kind == "torn"   ? Kind::Torn
                         : kind == "enospc" ? Kind::DiskFull
                                            : Kind::IoError;
        }
        if (const char *trace = std::getenv("ZV_FAULT_TRACE"); trace && *trace)
            traceFd = ::open(trace, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    }

    void record(long n, std::string_view path, const char *fault) const
    {
        if (traceFd < 0)
            return;
        std::string line = std::to_string(n) + "\t" + std::string(path);
        if (fault)
            line += std::string("\t") + fault;
        line += "\n";
        // One append per line keeps lines of several threads whole.
        (void)!::write(traceFd, line.data(), line.size());
    }
};

Harness &harness()
{
    static Harness h;
    return h;
}

[[noreturn]] void dieNow()
{
    ::kill(::getpid(), SIGKILL);
    for (;;)
        ::pause();
}

const char *kindName(Kind kind)
{
    switch (kind) {
    case Kind::Kill: return "kill";
    case Kind::Torn: return "torn";
    case Kind::IoError: return "eio";
    case Kind::DiskFull: return "enospc";
    }
    return "";
}

} // namespace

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

WriteFault injectedWriteFault(std::string_view path)
{
    Harness &h = harness();
    if (h.faultyWrite <= 0 && h.traceFd < 0)
        return WriteFault::None;
    const long n = ++h.writes;
    const bool chosen =
        n == h.faultyWrite || (h.kind == Kind::DiskFull && h.faultyWrite > 0 && n > h.faultyWrite);
    h.record(n, path, chosen ? kindName(h.kind) : nullptr);
    if (!chosen)
        return WriteFault::None;
    switch (h.kind) {
    case Kind::Kill: dieNow();
    case Kind::Torn: return WriteFault::Torn;
    case Kind::IoError: return WriteFault::IoError;
    case Kind::DiskFull: return WriteFault::DiskFull;
    }
    return WriteFault::None;
}

void dieAfterTornWrite()
{
    dieNow();
}

int errnoOf(WriteFault fault)
{
    switch (fault) {
    case WriteFault::IoError: return EIO;
    case WriteFault::DiskFull: return ENOSPC;
    default: return 0;
    }
}

} // namespace zv::os
