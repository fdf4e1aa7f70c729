// Speed of the table engine over 1,000,000 records of 200 bytes with twelve
// typical fields, each figure also given as a ratio ("x_floor") to the floor
// measured in the same run (CPU time, best of several runs): reading and summing every byte of the same data
// in memory (scans, index build) or writing the same bytes to a file
// (creation). The table file stays in the page cache.
//
// Usage: bench_db [--records=N] [google benchmark flags]
#include "platform/db/Table.h"
#include "platform/os/File.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace zv;
// CPU time of this thread, user and system: the build machine is shared,
// and wall time under load says more about the neighbours than about us.
double cpuSeconds()
{
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

uint32_t gRecords = 1000000;
std::string gFolder;
std::string gPath;
std::vector<uint8_t> gImage; // the table file's bytes, in memory

const FieldList kFields = {
    {"SYMBOL", FieldType::Character, 3, 0},
    {"NUMER", FieldType::Numeric, 8, 0},
    {"DATA", FieldType::Date, 8, 0},
    {"KONTRAHENT", FieldType::Character, 40, 0},
    {"NAZWA_SKR", FieldType::Character, 10, 0},
    {"OPIS", FieldType::Character, 60, 0},
    {"NETTO", FieldType::Numeric, 12, 2},
    {"VAT", FieldType::Numeric, 12, 2},
    {"BRUTTO", FieldType::Numeric, 12, 2},
    {"STAWKA", FieldType::Numeric, 5, 2},
    {"ZAPLACONO", FieldType::Logical, 1, 0},
    {"MIASTO", FieldType::Character, 28, 0},
};
constexpr const char *kKey = "NAZWA_SKR+DTOS(DATA)";

struct Source {
    std::vector<std::string> shortNames, names, cities;
    Source()
    {
        const char *stems[] = {"Kowalski", "Nowak",       "Wiśniewski", "Wójcik",
                               "Kamiński", "Lewandowski", "Zieliński",  "Szymański",
                               "Woźniak",  "Dąbrowski",   "Kozłowski",  "Jankowski"};
        const char *towns[] = {"Łódź", "Kraków", "Gdańsk", "Poznań", "Wrocław", "Białystok", "Zielona Góra"};
        for (int i = 0; i < 997; ++i) {
            std::string stem = stems[i % 12];
            const char *codes[] = {"KOWAL", "NOWAK", "WISNI", "WOJCI", "KAMIN", "LEWAN"};
            shortNames.push_back(codes[i % 6] + std::to_string(i));
            names.push_back(stem + " i Wspólnicy sp. j. nr " + std::to_string(i));
        }
        for (const char *t : towns)
            cities.emplace_back(t);
    }
};

Status fillRecord(Table &t, const Source &src, uint32_t i, Decimal net)
{
    Status s;
    const char *symbols[] = {"FV", "FK", "PA"};
    if (!(s = t.setText(0, symbols[i % 3])) || !(s = t.setNumber(1, Decimal(static_cast<long long>(i)))) ||
        !(s = t.setDate(2, Date::fromYmd(2020 + int(i % 5), int(i % 12) + 1, int(i % 28) + 1))) ||
        !(s = t.setText(3, src.names[i % src.names.size()])) ||
        !(s = t.setText(4, src.shortNames[(i * 7919u) % src.shortNames.size()])) ||
        !(s = t.setText(5, "Usługi księgowe za miesiąc, pozycja zwykła")) || !(s = t.setNumber(6, net)) ||
        !(s = t.setNumber(7, Decimal::fromUnits(static_cast<long long>(i % 100000) * 23, 2))) ||
        !(s = t.setNumber(8, net + Decimal::fromUnits(static_cast<long long>(i % 100000) * 23, 2))) ||
        !(s = t.setNumber(9, Decimal::fromUnits(2300, 2))) || !(s = t.setLogical(10, i % 2 == 0)) ||
        !(s = t.setText(11, src.cities[i % src.cities.size()])))
        return s;
    return Status::ok();
}

Status createTable(const std::string &path, uint32_t records)
{
    static const Source src;
    auto t = Table::create(path, kFields);
    if (!t)
        return t.status();
    for (uint32_t i = 0; i < records; ++i) {
        if (Status s = (*t)->append(); !s)
            return s;
        if (Status s =
                fillRecord(**t, src, i, Decimal::fromUnits(static_cast<long long>(i % 100000) * 100 + 99, 2));
            !s)
            return s;
    }
    return (*t)->close();
}

uint64_t sumBytes(const uint8_t *p, size_t n)
{
    uint64_t sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += p[i];
    return sum;
}

// Runs `body` once per benchmark iteration, and `floor` right before it, so
// both see the same machine load; reports the best body time as a ratio to
// the best floor time.
template <typename Floor, typename F>
void timed(benchmark::State &state, Floor &&floor, F &&body)
{
    double best = 1e30, bestFloor = 1e30;
    for (auto _ : state) {
        state.PauseTiming();
        double floorStart = cpuSeconds();
        floor();
        bestFloor = std::min(bestFloor, cpuSeconds() - floorStart);
        state.ResumeTiming();
        double start = cpuSeconds();
        body();
        best = std::min(best, cpuSeconds() - start);
    }
    state.counters["x_floor"] = best / bestFloor;
    state.counters["floor_ms"] = bestFloor * 1000;
    state.SetItemsProcessed(int64_t(state.iterations()) * gRecords);
}

void readFloor()
{
    benchmark::DoNotOptimize(sumBytes(gImage.data(), gImage.size()));
}

void writeFloor()
{
    auto f = os::File::open(gFolder + "/floor.bin", os::OpenMode::CreateTruncate);
    for (size_t off = 0; off < gImage.size(); off += 1 << 20)
        (void)f->writeAt(off, gImage.data() + off, std::min<size_t>(1 << 20, gImage.size() - off));
    (void)f->close();
}

std::unique_ptr<Table> openTable(std::vector<std::string> keys = {})
{
    OpenOptions o;
    o.indexKeys = std::move(keys);
    auto t = Table::open(gPath, o);
    if (!t) {
        std::fprintf(stderr, "%s\n", t.status().toString().c_str());
        std::exit(1);
    }
    return std::move(*t);
}

void BM_ScanDecodeAllFields(benchmark::State &state)
{
    auto table = openTable();
    std::string text;
    timed(state, readFloor, [&] {
        uint64_t check = 0;
        for (Status s = table->goTop(); !table->eof(); s = table->skip()) {
            for (int f : {0, 3, 4, 5, 11}) {
                table->getText(f, text);
                check += text.size();
            }
            for (int f : {1, 6, 7, 8, 9})
                check += uint64_t(table->getNumber(f).sign() + 1);
            check += uint64_t(table->getDate(2).day());
            check += table->getLogical(10);
        }
        benchmark::DoNotOptimize(check);
    });
}

void BM_ScanTwoFields(benchmark::State &state)
{
    auto table = openTable();
    timed(state, readFloor, [&] {
        Decimal sum;
        int days = 0;
        for (Status s = table->goTop(); !table->eof(); s = table->skip()) {
            sum += table->getNumber(6);
            days += table->getDate(2).day();
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(days);
    });
}

void BM_CreateRecords(benchmark::State &state)
{
    timed(state, writeFloor, [] {
        if (Status s = createTable(gFolder + "/created.dbf", gRecords); !s) {
            std::fprintf(stderr, "%s\n", s.toString().c_str());
            std::exit(1);
        }
    });
}

struct KeyEntry {
    std::array<uint8_t, 18> key;
    uint32_t recno;
    bool operator<(const KeyEntry &o) const
    {
        int c = std::memcmp(key.data(), o.key.data(), key.size());
        return c != 0 ? c < 0 : recno < o.recno;
    }
};

// Key extraction from the in-memory image plus std::sort: the index floor.
void extractAndSort(const dbf::Header &h, std::vector<KeyEntry> &entries)
{
    entries.resize(h.recordCount);
    for (uint32_t r = 0; r < h.recordCount; ++r) {
        const uint8_t *rec = gImage.data() + h.headerLength + size_t(r) * h.recordLength;
        std::memcpy(entries[r].key.data(), rec + h.offsets[4], 10);
        std::memcpy(entries[r].key.data() + 10, rec + h.offsets[2], 8);
        entries[r].recno = r + 1;
    }
    std::sort(entries.begin(), entries.end());
    benchmark::DoNotOptimize(entries.data());
}

void BM_IndexBuild(benchmark::State &state)
{
    // A copy: an open table would keep the index cache alive between runs.
    const dbf::Header header = openTable()->header();
    std::vector<KeyEntry> entries;
    auto floor = [&] { extractAndSort(header, entries); };
    timed(state, floor, [] {
        auto table = openTable({kKey});
        (void)table->setOrder(1);
        (void)table->goTop(); // builds the index
        benchmark::DoNotOptimize(table->recno());
    });
}

void BM_Seek(benchmark::State &state)
{
    auto table = openTable({kKey});
    (void)table->setOrder(1);
    (void)table->goTop();
    Source src;
    std::mt19937 rng(42);
    int64_t found = 0;
    for (auto _ : state) {
        const std::string &key = src.shortNames[rng() % src.shortNames.size()];
        auto r = table->seek(key, Table::SeekMode::Prefix);
        found += r && *r;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["found"] = double(found) / double(state.iterations());
}

void BM_AppendShared(benchmark::State &state)
{
    std::string path = gFolder + "/shared.dbf";
    (void)createTable(path, 0);
    auto t = Table::open(path);
    static const Source src;
    uint32_t i = 0;
    for (auto _ : state) {
        (void)(*t)->append();
        (void)fillRecord(**t, src, i++, Decimal(5));
        (void)(*t)->unlockRecord();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_AppendExclusive(benchmark::State &state)
{
    std::string path = gFolder + "/exclusive.dbf";
    auto t = Table::create(path, kFields);
    static const Source src;
    uint32_t i = 0;
    for (auto _ : state) {
        (void)(*t)->append();
        (void)fillRecord(**t, src, i++, Decimal(5));
    }
    (void)(*t)->close();
    state.SetItemsProcessed(state.iterations());
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--records=", 10) == 0)
            gRecords = uint32_t(std::atol(argv[i] + 10));
    char tmpl[] = "/tmp/zvbench-XXXXXX";
    gFolder = ::mkdtemp(tmpl);
    gPath = gFolder + "/dokument.dbf";
    std::fprintf(stderr, "creating %u records in %s\n", gRecords, gPath.c_str());
    if (Status s = createTable(gPath, gRecords); !s) {
        std::fprintf(stderr, "%s\n", s.toString().c_str());
        return 1;
    }
    auto whole = os::File::open(gPath, os::OpenMode::Read);
    gImage.resize(*whole->size());
    (void)whole->readAt(0, gImage.data(), gImage.size());
    benchmark::RegisterBenchmark("ScanDecodeAllFields", BM_ScanDecodeAllFields)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("ScanTwoFields", BM_ScanTwoFields)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("CreateRecords", BM_CreateRecords)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("IndexBuild", BM_IndexBuild)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("Seek", BM_Seek);
    benchmark::RegisterBenchmark("AppendShared", BM_AppendShared)->Iterations(20000);
    benchmark::RegisterBenchmark("AppendExclusive", BM_AppendExclusive)->Iterations(200000);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(gFolder);
    return 0;
}
