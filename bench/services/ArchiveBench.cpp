// Packing a company data root of about 225 MB (one 200 MB table and 200
// small ones, DBF-like fixed-width records) with our ZIP and, in the same
// run, with Info-ZIP "zip -r" at its default level, for speed and size.
// The data root is generated once under $TMPDIR/zv-bench-data.
#include "platform/services/Archive.h"
#include "platform/services/ArchiveProcess.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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

std::uint64_t treeSize(const fs::path &root)
{
    std::uint64_t total = 0;
    for (const auto &e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            total += e.file_size();
    return total;
}

void report(benchmark::State &state, const fs::path &archive)
{
    const std::uint64_t input = treeSize(dataRoot());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input));
    state.counters["archive_MB"] = static_cast<double>(fs::file_size(archive)) / (1 << 20);
    state.counters["input_MB"] = static_cast<double>(input) / (1 << 20);
}

void BM_PackZipOurs(benchmark::State &state)
{
    const fs::path archive = dataRoot().parent_path() / "zv-bench-ours.zip";
    for (auto _ : state) {
        const int files = zv::ZIP(archive.string(), (dataRoot() / "*.*").string());
        if (files != kSmallTables + 1)
            state.SkipWithError("ZIP failed");
    }
    report(state, archive);
    fs::remove(archive);
}

void BM_PackInfoZip(benchmark::State &state)
{
    const fs::path archive = dataRoot().parent_path() / "zv-bench-infozip.zip";
    for (auto _ : state) {
        fs::remove(archive);
        auto run =
            zv::archive::runProgram({"/usr/bin/zip", "-q", "-r", archive.string(), "."}, "", dataRoot());
        if (!run || run->exitCode != 0)
            state.SkipWithError("zip failed");
    }
    report(state, archive);
    fs::remove(archive);
}

} // namespace

BENCHMARK(BM_PackZipOurs)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PackInfoZip)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
