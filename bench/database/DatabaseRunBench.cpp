// The start-up database run on a generated company of 10 years with
// 100,000 records a year in each of its largest per-year tables (the book
// entries and the journal), against a plain scan that reads every record of
// the same files, measured in the same run (CPU time). The counter
// "x_scan" is the run's time over the scan's.
//
// Usage: bench_database [--records=N] [google benchmark flags]
#include "database/Indeksowanie.h"
#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/libs/appframe/Aplikacja.h"
#include "platform/runtime/Session.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace zv;
namespace fs = std::filesystem;

constexpr int kFirstYear = 2016;
constexpr int kYears = 10;
const char *const kTables[] = {"WPISY", "DZIENNIK"};

long gRecords = 100000;
fs::path gRoot;

double cpuSeconds()
{
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void prepareSession()
{
    resetSession();
    globals().declare("KatalogKorzenia", gRoot.string() + "/");
    globals().declare("KatalogProgramu", (gRoot.parent_path() / "Program").string());
    globals().declare("RokKsiegowy", kFirstYear + kYears - 1);
    installDictionary(tablePool());
    globals().declare("oApp", std::make_shared<Aplikacja>("2026.5.4"));
}

void generateCompany()
{
    gRoot = fs::temp_directory_path() / ("zv-bench-dbrun-" + std::to_string(::getpid())) / "Dane";
    fs::remove_all(gRoot.parent_path());
    fs::create_directories(gRoot);
    prepareSession();
    for (int year = kFirstYear; year < kFirstYear + kYears; ++year) {
        const std::string folder = (gRoot / std::to_string(year)).string();
        for (const char *name : kTables) {
            const TableDef &def = *XDLTABLE(name);
            if (!XDLCREATE(folder + "/" + name, def).isOk())
                std::abort();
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

// Reads every record of the generated tables.
long plainScan()
{
    long seen = 0;
    std::string text;
    for (int year = kFirstYear; year < kFirstYear + kYears; ++year) {
        for (const char *name : kTables) {
            auto opened = Table::open((gRoot / std::to_string(year) / (std::string(name) + ".dbf")).string());
            if (!opened.isOk())
                std::abort();
            Table &t = *opened.value();
            for (Status s = t.goTop(); s.isOk() && !t.eof(); s = t.skip()) {
                t.getText(0, text);
                seen += long(text.size());
            }
        }
    }
    return seen;
}

void BM_StartupRun(benchmark::State &state)
{
    double runTime = 0, scanTime = 0;
    for (auto _ : state) {
        prepareSession();
        double t0 = cpuSeconds();
        {
            Indeksowanie run;
        }
        double t1 = cpuSeconds();
        benchmark::DoNotOptimize(plainScan());
        double t2 = cpuSeconds();
        runTime += t1 - t0;
        scanTime += t2 - t1;
        state.SetIterationTime(t1 - t0);
    }
    state.counters["scan_s"] = scanTime / double(state.iterations());
    state.counters["x_scan"] = scanTime > 0 ? runTime / scanTime : 0;
}
BENCHMARK(BM_StartupRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--records=", 10) == 0) {
            gRecords = std::atol(argv[i] + 10);
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            --i;
        }
    }
    generateCompany();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(gRoot.parent_path());
    return 0;
}
