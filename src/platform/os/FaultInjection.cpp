#include "platform/os/FaultInjection.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace zv::os {

namespace {
std::atomic<int> g_remaining[3] = {0, 0, 0};

enum class Kind { Kill, Torn, IoError, DiskFull };

// The harness counts a run's writes from its trace: a trace it cannot keep
// would make it count wrong without a word, so the run stops and says why.
[[noreturn]] void traceLost(const char *what)
{
    std::fprintf(stderr, "zv fault harness: %s: %s\n", what, std::strerror(errno));
    std::abort();
}

// The harness's choice, read once from the environment.
struct Harness {
    long faultyWrite = 0; // 0: no fault
    Kind kind = Kind::IoError;
    std::string onPath; // empty: every write counts towards faultyWrite
    int traceFd = -1;
    std::atomic<long> writes{0};
    std::atomic<long> writesOnPath{0};
    std::atomic<bool> diskFull{false};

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
        if (const char *path = std::getenv("ZV_FAULT_WRITE_PATH"))
            onPath = path;
        if (const char *trace = std::getenv("ZV_FAULT_TRACE"); trace && *trace) {
            traceFd = ::open(trace, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
            if (traceFd < 0)
                traceLost(trace);
        }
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
        if (::write(traceFd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            traceLost("the trace cannot be written");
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

// Files whose reads or opens fail: the harness's choice and the unit
// tests' own. Checked on every read, so the common case (none chosen) is a
// single atomic load.
struct FileFault {
    std::string name; // base name, folded to lower case
    uint64_t fromOffset = 0;
    bool open = false; // the opening fails, not the reads
};

std::string lowered(std::string_view text)
{
    std::string out(text);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string_view baseNameOf(std::string_view path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Appends the entries of a "name[@offset],..." list.
void parseFileFaults(const char *text, bool open, std::vector<FileFault> &out)
{
    if (!text)
        return;
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        std::string_view item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        FileFault fault{.open = open};
        if (const auto at = item.find('@'); !open && at != std::string_view::npos) {
            fault.fromOffset = std::strtoull(std::string(item.substr(at + 1)).c_str(), nullptr, 10);
            item = item.substr(0, at);
        }
        if (!item.empty()) {
            fault.name = lowered(item);
            out.push_back(std::move(fault));
        }
    }
}

struct FileFaults {
    std::mutex mutex;
    std::vector<FileFault> chosen;
    std::atomic<bool> any{false};

    FileFaults()
    {
        parseFileFaults(std::getenv("ZV_FAULT_READ"), false, chosen);
        parseFileFaults(std::getenv("ZV_FAULT_OPEN"), true, chosen);
        any = !chosen.empty();
    }

    void add(FileFault fault)
    {
        const std::lock_guard lock(mutex);
        chosen.push_back(std::move(fault));
        any = true;
    }

    void clear()
    {
        const std::lock_guard lock(mutex);
        chosen.clear();
        any = false;
    }

    // The chosen fault of this kind for `path` that `accept` takes.
    template <class Accept>
    bool matches(std::string_view path, bool open, Accept accept)
    {
        if (!any.load(std::memory_order_relaxed))
            return false;
        const std::string name = lowered(baseNameOf(path));
        const std::lock_guard lock(mutex);
        for (const FileFault &f : chosen) {
            if (f.open == open && f.name == name && accept(f))
                return true;
        }
        return false;
    }
};

FileFaults &fileFaults()
{
    static FileFaults faults;
    return faults;
}

} // namespace

void failReadsOf(std::string_view fileName, uint64_t fromOffset)
{
    fileFaults().add(FileFault{.name = lowered(fileName), .fromOffset = fromOffset});
}

void failOpensOf(std::string_view fileName)
{
    fileFaults().add(FileFault{.name = lowered(fileName), .open = true});
}

int injectedReadFault(std::string_view path, uint64_t offset, size_t n)
{
    const bool fails = fileFaults().matches(
        path, false, [&](const FileFault &f) { return n > 0 && offset + n > f.fromOffset; });
    return fails ? EIO : 0;
}

int injectedOpenFault(std::string_view path)
{
    return fileFaults().matches(path, true, [](const FileFault &) { return true; }) ? EACCES : 0;
}

void failNthOperation(FaultPoint point, int nth)
{
    g_remaining[static_cast<int>(point)] = nth;
}

void clearFaults()
{
    for (auto &r : g_remaining)
        r = 0;
    fileFaults().clear();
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
    bool chosen = false;
    if (h.faultyWrite > 0 && h.onPath.empty()) {
        chosen = n == h.faultyWrite || (h.kind == Kind::DiskFull && n > h.faultyWrite);
    } else if (h.faultyWrite > 0) {
        // A full disk stays full for every later write, wherever it goes.
        chosen = (h.kind == Kind::DiskFull && h.diskFull.load()) ||
                 (path.find(h.onPath) != std::string_view::npos && ++h.writesOnPath == h.faultyWrite);
        if (chosen && h.kind == Kind::DiskFull)
            h.diskFull = true;
    }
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
