// Packing a company data root of about 225 MB (one 200 MB table and 200
// small ones, DBF-like fixed-width records) and a folder of already
// compressed documents (random bytes named .pdf), in rounds beside the floor
// of reading the same files (Rounds.h), with our ZIP and, in the same rounds,
// Info-ZIP "zip -r" (default level, and -0 for the documents) and
// "7z a -tzip -mx=1". Ours runs in this process (a user's zv is running
// when it packs), and once more in a process of its own (FreshProcess.h)
// for its peak memory, which is printed. "--one-cpu" runs
// everything on one processor, the first of those the bench may use (run
// it under `taskset -c N`): the peers under taskset, ours pinned to it, its
// thread count left to the program (which counts the processors it may
// use), as a user's run on one CPU leaves it.
// The data is generated once under $TMPDIR/zv-bench-data and
// $TMPDIR/zv-bench-documents.
//
// Usage: bench_services [--one-cpu] [--rounds=N] [--documents-mb=N] [--ours-only]
//                       [--documents-only]
// ("--ours-only" leaves the peers out, for a profile of our own work;
// "--documents-only" the data root).
#include "platform/os/Memory.h"
#include "platform/services/Archive.h"
#include "platform/services/ArchiveProcess.h"

#include "Floor.h"
#include "FreshProcess.h"
#include "Rounds.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kBigTable = 200ull << 20;
constexpr int kSmallTables = 200;
constexpr std::uint64_t kSmallTable = 125 << 10;

const char *const kNames[] = {"Kowalski Jan",   "Nowak Anna",         "Wiśniewska Maria", "Wójcik Piotr",
                              "Kamińska Zofia", "Lewandowski Tomasz", "Zielińska Ewa",    "Szymański Marek"};
const char *const kItems[] = {"Faktura VAT sprzedaży", "Paragon",          "Zakup towarów",
                              "Wynagrodzenie",         "Składka ZUS",      "Czynsz za lokal",
                              "Usługa transportowa",   "Materiały biurowe"};

// Fixed-width records like a ledger table: number, date, contractor, text,
// amounts, flags, padded with blanks, after a 32-byte header.
void writeTable(const fs::path &path, std::uint64_t size, std::uint32_t seed)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    std::string header(32, '\0');
    header[0] = 0x03;
    out << header;
    std::uint64_t written = header.size();
    std::uint32_t x = seed;
    auto next = [&x] {
        x = x * 1664525u + 1013904223u;
        return x >> 8;
    };
    char record[161];
    std::uint32_t number = 0;
    while (written < size) {
        const unsigned day = 1 + next() % 28, month = 1 + next() % 12;
        const unsigned amount = next() % 1000000;
        std::snprintf(record, sizeof record, " %8u2025%02u%02u%-40s%-50s%12u.%02u%12u.%02u%c%-19s", ++number,
                      month, day, kNames[next() % 8], kItems[next() % 8], amount / 100, amount % 100,
                      amount / 123, amount % 100, (next() % 2) ? 'T' : 'F', "");
        const std::uint64_t n = std::min<std::uint64_t>(160, size - written);
        out.write(record, static_cast<std::streamsize>(n));
        written += n;
    }
}

const fs::path &dataRoot()
{
    static const fs::path root = [] {
        const char *tmp = std::getenv("TMPDIR");
        fs::path r = fs::path(tmp ? tmp : "/tmp") / "zv-bench-data";
        std::error_code ec;
        if (fs::file_size(r / "2025" / "KSIEGA.DBF", ec) != kBigTable) {
            fs::remove_all(r, ec);
            writeTable(r / "2025" / "KSIEGA.DBF", kBigTable, 1);
            for (int i = 0; i < kSmallTables; ++i)
                writeTable(r / (i % 2 ? "Tabele" : "2025") / ("T" + std::to_string(i) + ".DBF"), kSmallTable,
                           static_cast<std::uint32_t>(i + 2));
        }
        return r;
    }();
    return root;
}

bool gOneCpu = false;
int gCpu = 0; // with --one-cpu: the processor everything runs on
bool gOursOnly = false;
bool gDocumentsOnly = false;
int gRounds = 3;
std::uint64_t gDocumentsMb = 256;

// Random bytes in files named like scanned documents: deflate gains nothing.
const fs::path &documentsRoot()
{
    static const fs::path root = [] {
        const char *tmp = std::getenv("TMPDIR");
        fs::path r = fs::path(tmp ? tmp : "/tmp") / "zv-bench-documents";
        const int files = int(gDocumentsMb / 4);
        std::error_code ec;
        if (fs::file_size(r / ("skan-" + std::to_string(files - 1) + ".pdf"), ec) != 4u << 20) {
            fs::remove_all(r, ec);
            fs::create_directories(r);
            std::uint64_t x = 88172645463325252ull;
            std::vector<std::uint64_t> block((4u << 20) / 8);
            for (int f = 0; f < files; ++f) {
                for (std::uint64_t &w : block) {
                    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
                    w = x;
                }
                std::ofstream(r / ("skan-" + std::to_string(f) + ".pdf"), std::ios::binary)
                    .write(reinterpret_cast<const char *>(block.data()), std::streamsize(block.size() * 8));
            }
        }
        return r;
    }();
    return root;
}

std::vector<std::string> filesOf(const fs::path &root)
{
    std::vector<std::string> files;
    for (const auto &e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files.push_back(e.path().string());
    return files;
}

volatile std::uint64_t gSink = 0;

constexpr const char *kOurs = "our ZIP (archive read back and checked)";

void readTree(const std::vector<std::string> &files)
{
    std::uint64_t sum = 0;
    for (const std::string &f : files)
        sum += zv::bench::readFloor(f);
    gSink = sum;
}

// The first processor this process may use.
int firstUsableCpu()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &mask))
                return cpu;
    return 0;
}

// Runs a peer program in `folder` (on gCpu with --one-cpu); false when it failed.
void runPeer(std::vector<std::string> argv, const fs::path &folder)
{
    if (gOneCpu)
        argv.insert(argv.begin(), {"/usr/bin/taskset", "-c", std::to_string(gCpu)});
    auto run = zv::archive::runProgram(argv, "", folder);
    if (!run || run->exitCode != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0].c_str());
        std::exit(1);
    }
}

// Our ZIP of the whole folder, in this process: on gCpu with --one-cpu
// (threads made meanwhile inherit it), the threads as the program counts them.
void packOurs(const fs::path &root, const fs::path &archive, int expectedFiles)
{
    cpu_set_t before;
    sched_getaffinity(0, sizeof before, &before);
    if (gOneCpu) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(gCpu, &one);
        sched_setaffinity(0, sizeof one, &one);
    }
    zv::PackOptions options;
    options.threads = 0;
    zv::ArchiveResult packed = zv::packArchive(archive, (root / "*.*").string(), options);
    sched_setaffinity(0, sizeof before, &before);
    if (!packed.isComplete() || packed.files != expectedFiles) {
        std::fprintf(stderr, "our ZIP failed: %s\n", packed.status.toString().c_str());
        std::exit(1);
    }
}

// The peak resident memory in MiB of our ZIP in a process of its own.
double oursFreshPeak(const fs::path &root, const fs::path &archive, int expectedFiles)
{
    const fs::path apart = archive.string() + ".fresh.zip";
    std::vector<std::string> args = {"--child=pack", "--root=" + root.string(), "--archive=" + apart.string(),
                                     "--files=" + std::to_string(expectedFiles)};
    if (gOneCpu)
        args.push_back("--cpu=" + std::to_string(gCpu));
    const double peak = double(zv::bench::runFresh(args)) / 1024;
    fs::remove(apart);
    return peak;
}

double megabytes(const fs::path &file)
{
    return double(fs::file_size(file)) / (1 << 20);
}

void packRounds(const std::string &title, const fs::path &root, bool documents)
{
    const std::vector<std::string> files = filesOf(root);
    const int count = int(files.size());
    const fs::path work = root.parent_path();
    const fs::path ours = work / "zv-bench-ours.zip", info = work / "zv-bench-infozip.zip",
                   stored = work / "zv-bench-stored.zip", seven = work / "zv-bench-7z.zip";
    zv::bench::Rounds rounds(title + (gOneCpu ? ", one CPU" : ", all CPUs"),
                             "floor: read() of every file, bytes summed", [&] { readTree(files); });
    rounds.add(kOurs, [&] { packOurs(root, ours, count); });
    const auto printPeak = [&] {
        std::printf("our ZIP's peak resident memory in a process of its own: %.1f MiB\n",
                    oursFreshPeak(root, ours, count));
    };
    if (gOursOnly) {
        rounds.run(gRounds);
        printPeak();
        fs::remove(ours);
        return;
    }
    rounds.add("zip -r (level 6)", [&] {
        fs::remove(info);
        runPeer({"/usr/bin/zip", "-q", "-r", info.string(), "."}, root);
    });
    if (documents)
        rounds.add("zip -r -0 (stored)", [&] {
            fs::remove(stored);
            runPeer({"/usr/bin/zip", "-q", "-r", "-0", stored.string(), "."}, root);
        });
    rounds.add("7z a -tzip -mx=1", [&] {
        fs::remove(seven);
        std::vector<std::string> argv = {"/usr/bin/7z", "a", "-bd", "-bso0", "-tzip", "-mx=1"};
        if (gOneCpu)
            argv.push_back("-mmt=1");
        argv.insert(argv.end(), {seven.string(), "."});
        runPeer(argv, root);
    });
    rounds.run(gRounds);
    printPeak();
    std::printf("sizes: ours %.2f MB, zip -r %.2f MB (ours / zip %.3f), 7z -mx=1 %.2f MB\n", megabytes(ours),
                megabytes(info), megabytes(ours) / megabytes(info), megabytes(seven));
    const auto compare = [&](const char *peer, const char *label) {
        const std::vector<double> ratios = rounds.sameRoundRatios(kOurs, peer);
        auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
        std::printf("ours / %s: %.2f (same-round ratios, median; range %.2f to %.2f)\n", label,
                    zv::bench::median(ratios), *lo, *hi);
    };
    compare("zip -r (level 6)", "zip -r");
    compare("7z a -tzip -mx=1", "7z -mx=1");
    if (documents)
        compare("zip -r -0 (stored)", "zip -r -0");
    std::fflush(stdout);
    for (const fs::path &p : {ours, info, stored, seven})
        fs::remove(p);
}

} // namespace

int main(int argc, char **argv)
{
    zv::os::keepFreedMemoryForReuse(); // as the program does
    if (zv::bench::argumentValue(argc, argv, "child") == "pack") {
        const std::string cpu = zv::bench::argumentValue(argc, argv, "cpu");
        gOneCpu = !cpu.empty();
        gCpu = std::atoi(cpu.c_str());
        packOurs(zv::bench::argumentValue(argc, argv, "root"),
                 zv::bench::argumentValue(argc, argv, "archive"),
                 std::atoi(zv::bench::argumentValue(argc, argv, "files").c_str()));
        zv::bench::tellPeakMemory();
        return 0;
    }
    gCpu = firstUsableCpu();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--one-cpu") == 0)
            gOneCpu = true;
        else if (std::strcmp(argv[i], "--ours-only") == 0)
            gOursOnly = true;
        else if (std::strcmp(argv[i], "--documents-only") == 0)
            gDocumentsOnly = true;
        else if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            gRounds = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--documents-mb=", 15) == 0)
            gDocumentsMb = std::max<std::uint64_t>(4, std::strtoull(argv[i] + 15, nullptr, 10));
    }
    if (!gDocumentsOnly)
        packRounds("Company data root (225 MB of tables)", dataRoot(), false);
    packRounds("Compressed documents (" + std::to_string(gDocumentsMb) + " MB of .pdf)", documentsRoot(),
               true);
    return 0;
}
