// Files written one after another into one folder through the file layer,
// each new name resolved ignoring case first: the month-end close's output
// folder, two printouts per owner. Two kinds of folder: one that other
// programs may write to (its listing is searched afresh while it keeps
// changing) and one this process alone writes (a folder under its private
// temporary folder: the listing is kept and follows the writes). Prints the
// time of N files, 2N and 4N: a ratio near 2 from one size to the next is
// linear growth, near 4 quadratic.
//
// Usage: bench_os [--files=N]
#include "platform/os/File.h"
#include "platform/os/Path.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

double writeFiles(const fs::path &folder, int files)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < files; ++i) {
        const std::string name = "PIT-5 2026-01 Wsp" + std::to_string(100000 + i) + " Jan.pdf";
        auto file = zv::os::File::open((folder / name).string(), zv::os::OpenMode::CreateNew);
        if (!file || !file->writeAt(0, "%PDF")) {
            std::fprintf(stderr, "%s: not written\n", name.c_str());
            std::exit(1);
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    fs::remove_all(folder);
    return took.count();
}

} // namespace

int main(int argc, char **argv)
{
    int files = 1000;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--files=", 8) == 0)
            files = std::atoi(argv[i] + 8);
    }
    const fs::path base = fs::temp_directory_path() / ("zv-bench-names-" + std::to_string(::getpid()));
    for (bool own : {false, true}) {
        const fs::path folder = base / (own ? "own" : "shared") / "1";
        if (own)
            zv::os::markOwnFolder((base / "own").string());
        std::printf("%s\n", own ? "a folder this process alone writes" : "a folder others may write to");
        double before = 0;
        for (int n = files; n <= 4 * files; n *= 2) {
            const double took = writeFiles(folder, n);
            if (before > 0)
                std::printf("%6d files: %8.3f s (%.2f x the half)\n", n, took, took / before);
            else
                std::printf("%6d files: %8.3f s\n", n, took);
            before = took;
        }
    }
    fs::remove_all(base);
    return 0;
}
