// The start-up database run on a generated company of 10 years with
// 100,000 records a year in each of its largest per-year tables (the book
// entries and the journal), in rounds beside its floor (Rounds.h): every
// file of the data root read as `cat` reads it, in 128 KiB blocks into one
// buffer (with --fresh, `cat` itself runs in the same rounds). Two cases: the tables
// already in the catalogue's layout (the run checks them), and tables of an
// older layout that lacks a field (the run rewrites all of them, 2,000,000
// records, each read back and checked before it replaces the old file);
// beside the second, the same files written anew and synced, the part of
// that work the disk sets: one after another, and eight at once, as the run
// updates a table's years side by side.
//
// --fresh runs the floor and each start-up run in a process of its own, as
// a user's start of the program does; the file system calls of one start-up
// run with nothing to do and of one floor are then counted, each under
// `strace -f -c` outside the timed rounds (CallCount.h), when strace is
// installed.
//
// --keep-company stops after the first case and leaves the company in
// place (its data root is printed), for a trace of one start-up run:
//   strace -f -e trace=%file,%%stat bench_database --child=startup --root=<data root>
//
// --before=<executable> (with --fresh) adds the start-up run of another
// build of this bench (the code before a change) to the same rounds.
//
// Usage: bench_database [--records=N] [--rounds=N] [--fresh] [--before=<executable>]
//                       [--keep-company]
#include "database/Indeksowanie.h"
#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/libs/appframe/Aplikacja.h"
#include "platform/os/Memory.h"
#include "platform/runtime/Session.h"

#include "CallCount.h"
#include "Floor.h"
#include "FreshProcess.h"
#include "Rounds.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace zv;
namespace fs = std::filesystem;

constexpr int kFirstYear = 2016;
constexpr int kYears = 10;
const char *const kTables[] = {"WPISY", "DZIENNIK"};

long gRecords = 100000;
int gRounds = 3;
bool gFresh = false;
bool gKeep = false;
std::string gBefore;
fs::path gRoot;
volatile long gSink = 0;

void prepareSession()
{
    resetSession();
    globals().declare("KatalogKorzenia", gRoot.string() + "/");
    globals().declare("KatalogProgramu", (gRoot.parent_path() / "Program").string());
    globals().declare("RokKsiegowy", kFirstYear + kYears - 1);
    installDictionary(tablePool());
    globals().declare("oApp", std::make_shared<Aplikacja>("2026.5.4"));
}

// The catalogue's layout, or without its last field (an older layout).
FieldList layoutOf(const TableDef &def, bool older)
{
    FieldList fields = def.fields;
    if (older)
        fields.pop_back();
    return fields;
}

// The book and journal of every year, in the current or an older layout
// (over those of an earlier call: the rest of the company stays).
void generateCompany(bool older)
{
    gRoot = fs::temp_directory_path() / ("zv-bench-dbrun-" + std::to_string(::getpid())) / "Dane";
    fs::create_directories(gRoot);
    prepareSession();
    for (int year = kFirstYear; year < kFirstYear + kYears; ++year) {
        const std::string folder = (gRoot / std::to_string(year)).string();
        for (const char *name : kTables) {
            const TableDef &def = *XDLTABLE(name);
            if (older) {
                auto made = Table::create(folder + "/" + name, layoutOf(def, true));
                if (!made.isOk() || !(*made)->close().isOk())
                    std::abort();
            } else if (!XDLCREATE(folder + "/" + name, def).isOk()) {
                std::abort();
            }
            auto opened = Table::open(folder + "/" + name + ".dbf", OpenOptions{.exclusive = true});
            if (!opened.isOk())
                std::abort();
            Table &t = *opened.value();
            const int numer = t.fieldIndex("NUMER_DOK"), data = t.fieldIndex("DATA"),
                      mies = t.fieldIndex("MIES_KS");
            for (long i = 0; i < gRecords; ++i) {
                if (!t.append().isOk())
                    std::abort();
                (void)t.setText(numer, "FV/" + std::to_string(i));
                (void)t.setDate(data, Date::fromYmd(year, int(i % 12) + 1, int(i % 28) + 1));
                (void)t.setNumber(mies, Decimal((long long)(i % 12 + 1)));
            }
            (void)t.close();
        }
    }
    // Index files left by the last session, as the run finds them.
    for (int year = kFirstYear; year < kFirstYear + kYears; ++year)
        for (const char *name : kTables)
            (void)std::fopen((gRoot / std::to_string(year) / (std::string(name) + ".NTX")).c_str(), "w");
}

// The floor: every file under `root` (the data root or a copy of it) read
// as `cat` reads it, in blocks into one reused buffer, and nothing more.
long readEveryFile(const fs::path &root)
{
    static std::vector<char> buffer(128 << 10); // cat's block
    long seen = 0;
    for (const auto &entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY);
        if (fd < 0)
            std::abort();
        for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;)
            seen += got;
        ::close(fd);
    }
    return seen;
}

// `cat` itself over the same files, to show the floor is what it does.
void catEveryFile(const fs::path &root)
{
    std::vector<std::string> args = {"-c", "exec cat -- \"$@\" > /dev/null", "sh"};
    for (const auto &entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            args.push_back(entry.path().string());
    zv::bench::runFresh("/bin/sh", args);
}

// Every generated table under `from` written anew under `to` and synced:
// the disk's share of a structure update, which writes every file again and
// syncs it before it replaces the old one.
void rewriteSynced(const fs::path &from, const fs::path &to, std::size_t atOnce)
{
    std::vector<fs::path> files;
    for (int year = kFirstYear; year < kFirstYear + kYears; ++year) {
        fs::create_directories(to / std::to_string(year));
        for (const char *name : kTables)
            files.push_back(fs::path(std::to_string(year)) / (std::string(name) + ".dbf"));
    }
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t n; (n = next.fetch_add(1)) < files.size();)
            zv::bench::writeFloor((from / files[n]).string(), (to / files[n]).string(), true);
    };
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < atOnce; ++i)
        helpers.emplace_back(work);
    work();
    for (std::thread &t : helpers)
        t.join();
}

void startupRun()
{
    prepareSession();
    Indeksowanie run;
}

// The floor over `root` and the start-up run, each in this process or, with
// --fresh, in a process of its own.
void floorOver(const fs::path &root)
{
    if (gFresh)
        zv::bench::runFresh({"--child=floor", "--root=" + root.string()});
    else
        gSink = readEveryFile(root);
}

void startupOnce()
{
    if (gFresh)
        zv::bench::runFresh({"--child=startup", "--root=" + gRoot.string()});
    else
        startupRun();
}

// One piece of work in this process, started by runFresh.
int child(const std::string &work, const fs::path &root)
{
    gRoot = root;
    if (work == "floor")
        gSink = readEveryFile(root);
    else if (work == "startup")
        startupRun();
    else
        return 2;
    return 0;
}

// The table files under the data root, to set the calls beside.
long tableFiles()
{
    long n = 0;
    for (const auto &entry : fs::recursive_directory_iterator(gRoot))
        if (entry.path().extension() == ".dbf")
            ++n;
    return n;
}

void countCalls()
{
    const auto run = zv::bench::countFileCalls({"--child=startup", "--root=" + gRoot.string()});
    const auto floor = zv::bench::countFileCalls({"--child=floor", "--root=" + gRoot.string()});
    if (!run || !floor) {
        std::printf("\nFile system calls not counted: strace is not installed or its run failed.\n");
        return;
    }
    std::printf(
        "\nFile system calls of one fresh process (strace -f -c), %ld table files in the data root:\n",
        tableFiles());
    std::printf("  start-up run with nothing to do: %s\n", zv::bench::describe(*run).c_str());
    std::printf("  floor (every file read as cat reads it): %s\n", zv::bench::describe(*floor).c_str());
    if (!gBefore.empty()) {
        if (const auto before =
                zv::bench::countFileCalls(gBefore, {"--child=startup", "--root=" + gRoot.string()}))
            std::printf("  the code before the change: %s\n", zv::bench::describe(*before).c_str());
    }
    std::printf("  start-up run by call:");
    for (const auto &[name, calls] : run->bySystemCall)
        std::printf(" %s %ld", name.c_str(), calls);
    std::printf("\n");
    std::fflush(stdout);
}

void copyTree(const fs::path &from, const fs::path &to)
{
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

void runRounds(const std::string &title)
{
    zv::bench::Rounds rounds(title + (gFresh ? ", each in a fresh process" : ""),
                             "floor: the same files read as cat reads them", [] { floorOver(gRoot); });
    if (gFresh)
        rounds.add("cat of the same files", [] { catEveryFile(gRoot); });
    rounds.add("start-up run", startupOnce);
    if (gFresh && !gBefore.empty())
        rounds.add("start-up run, code before the change", [] {
            zv::bench::runFresh(gBefore, {"--child=startup", "--root=" + gRoot.string()});
        });
    rounds.run(gRounds);
}

} // namespace

int main(int argc, char **argv)
{
    zv::os::keepFreedMemoryForReuse(); // as the program does
    if (const std::string work = zv::bench::argumentValue(argc, argv, "child"); !work.empty())
        return child(work, zv::bench::argumentValue(argc, argv, "root"));
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--records=", 10) == 0)
            gRecords = std::atol(argv[i] + 10);
        else if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            gRounds = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strcmp(argv[i], "--fresh") == 0)
            gFresh = true;
        else if (std::strcmp(argv[i], "--keep-company") == 0)
            gKeep = true;
        else if (std::strncmp(argv[i], "--before=", 9) == 0)
            gBefore = argv[i] + 9;
    }
    const std::string size = std::to_string(kYears) + " years x " + std::to_string(gRecords) + " records x " +
                             std::to_string(std::size(kTables)) + " tables";

    fs::remove_all(fs::temp_directory_path() / ("zv-bench-dbrun-" + std::to_string(::getpid())));
    generateCompany(false);
    startupRun(); // creates the tables the years lack
    // A data root as users have it: its folders last changed a while ago
    // (a folder changed within its time stamps' granularity is searched
    // afresh for every name, its listing not kept).
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    runRounds("Start-up run, tables in the current layout (" + size + ")");
    if (gFresh)
        countCalls();
    if (gKeep) {
        std::printf("\nThe company stays in %s\n", gRoot.c_str());
        return 0;
    }

    generateCompany(true);
    const fs::path pristine = gRoot.parent_path() / "older", rewritten = gRoot.parent_path() / "rewritten";
    copyTree(gRoot, pristine);
    // The floor reads the older files the update reads, not the ones the
    // last round's update left in the data root.
    zv::bench::Rounds update("Start-up run that updates every table's layout (" + size + ")" +
                                 (gFresh ? ", the floor and the run each in a fresh process" : ""),
                             "floor: the same files read as cat reads them", [&] { floorOver(pristine); });
    update.add("the same files written anew and synced", [&] { rewriteSynced(pristine, rewritten, 1); });
    update.add("  eight at once", [&] { rewriteSynced(pristine, rewritten, 8); });
    update.add("start-up run with the structure update", startupOnce, [&] { copyTree(pristine, gRoot); });
    update.run(gRounds);
    fs::remove_all(gRoot.parent_path());
    return 0;
}
