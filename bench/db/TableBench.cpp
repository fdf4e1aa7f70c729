// Speed of the table engine over 1,000,000 records of 200 bytes with twelve
// typical fields and varied Polish text (code page 852 on disk). Scans and
// creation run in rounds beside their floor (Rounds.h): read() of the same
// file into a reused 1 MiB buffer with every byte summed, or the same bytes
// written in 1 MiB blocks; the common DBF readers installed from Debian
// (shapelib, python3-dbfread) read the same file in the same rounds. Seeks and
// appends are rates (Google Benchmark), appends also once an index is used
// on the full table. The table file stays in the page cache.
//
// Usage: bench_db [--records=N] [--rounds=N] [--only=scan|create|index|append]
//                 [--no-peers] [--fresh] [--before=<executable>]
//                 [google benchmark flags]
// --no-peers leaves the other readers out (to profile our own scan alone).
// --fresh runs the creation and the index build, and their floors, each in a
// process of its own (FreshProcess.h), as a user's run pays for them, and
// prints each one's peak memory and processor time beside its time.
// --before=<executable> (with --fresh) adds the creation of another build of
// this bench (the code before a change) to the same rounds.
#include "platform/db/Table.h"
#include "platform/os/File.h"

#include "platform/os/Memory.h"

#include "Floor.h"
#include "FreshProcess.h"
#include "Rounds.h"

#include <benchmark/benchmark.h>
#ifdef ZV_HAVE_SHAPELIB
#include <shapefil.h>
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace zv;
using namespace zv::bench;
uint32_t gRecords = 1000000;
int gRounds = 5;
std::string gOnly; // one part: scan, create, index or append
bool gPeers = true;
bool gFresh = false;
std::string gBefore; // another build of this bench, for --fresh creation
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
    const char *symbols[] = {"FV", "FK", "PA"};
    const Decimal tax = Decimal::fromUnits(static_cast<long long>(i % 100000) * 23, 2);
    if (Status s = t.setText(0, symbols[i % 3]); !s)
        return s;
    if (Status s = t.setNumber(1, Decimal(static_cast<long long>(i))); !s)
        return s;
    if (Status s = t.setDate(2, Date::fromYmd(2020 + int(i % 5), int(i % 12) + 1, int(i % 28) + 1)); !s)
        return s;
    if (Status s = t.setText(3, src.names[i % src.names.size()]); !s)
        return s;
    if (Status s = t.setText(4, src.shortNames[(i * 7919u) % src.shortNames.size()]); !s)
        return s;
    if (Status s = t.setText(5, "Usługi księgowe za miesiąc, pozycja zwykła"); !s)
        return s;
    if (Status s = t.setNumber(6, net); !s)
        return s;
    if (Status s = t.setNumber(7, tax); !s)
        return s;
    if (Status s = t.setNumber(8, net + tax); !s)
        return s;
    if (Status s = t.setNumber(9, Decimal::fromUnits(2300, 2)); !s)
        return s;
    if (Status s = t.setLogical(10, i % 2 == 0); !s)
        return s;
    return t.setText(11, src.cities[i % src.cities.size()]);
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

// What a program does with a date it read: compares it (a period's bounds).
const Date kSince = Date::fromYmd(2022, 1, 1);

// The fields a scan reads: every one, or a part of them, to show where the
// full scan's time goes.
enum ScanParts : unsigned { kTexts = 1, kNumbers = 2, kDate = 4, kLogical = 8, kEveryField = 15 };

template <unsigned Parts>
uint64_t scanFields(Table &table)
{
    std::string text;
    uint64_t check = 0;
    for (Status s = table.goTop(); !table.eof(); s = table.skip()) {
        if constexpr ((Parts & kTexts) != 0)
            for (int f : {0, 3, 4, 5, 11}) {
                table.getText(f, text);
                check += text.size();
            }
        if constexpr ((Parts & kNumbers) != 0)
            for (int f : {1, 6, 7, 8, 9})
                check += uint64_t(table.getNumber(f).sign() + 1);
        if constexpr ((Parts & kDate) != 0)
            check += table.getDate(2) >= kSince;
        if constexpr ((Parts & kLogical) != 0)
            check += table.getLogical(10);
    }
    return check;
}

uint64_t scanTwoFields(Table &table)
{
    Decimal sum;
    uint64_t recent = 0;
    for (Status s = table.goTop(); !table.eof(); s = table.skip()) {
        sum += table.getNumber(6);
        recent += table.getDate(2) >= kSince;
    }
    return recent + uint64_t(sum.sign() + 1);
}

#ifdef ZV_HAVE_SHAPELIB
// shapelib reads every field of every record as its text (no code page
// conversion: it hands the stored bytes over).
uint64_t shapelibScan()
{
    DBFHandle dbf = DBFOpen(gPath.c_str(), "rb");
    if (!dbf) {
        std::fprintf(stderr, "shapelib cannot open %s\n", gPath.c_str());
        std::exit(1);
    }
    uint64_t check = 0;
    const int records = DBFGetRecordCount(dbf), fields = DBFGetFieldCount(dbf);
    for (int r = 0; r < records; ++r)
        for (int f = 0; f < fields; ++f)
            check += std::strlen(DBFReadStringAttribute(dbf, r, f));
    DBFClose(dbf);
    return check;
}
#endif

bool hasPythonDbfread()
{
    return std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") == 0;
}

// python3-dbfread decodes every field of every record (text from code page 852).
void dbfreadScan()
{
    std::string command = "/usr/bin/python3 -c \"import dbfread,sys\n"
                          "for r in dbfread.DBF(sys.argv[1], encoding='cp852'): pass\" '" +
                          gPath + "'";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "python3-dbfread failed\n");
        std::exit(1);
    }
}

void scanRounds()
{
    auto table = openTable();
    Rounds scans("Scans of " + std::to_string(gRecords) + " records of 200 bytes",
                 "floor: read() in 1 MiB chunks, bytes summed",
                 [] { benchmark::DoNotOptimize(readFloor(gPath)); });
    scans.add("scan, every field, 852 -> UTF-8",
              [&] { benchmark::DoNotOptimize(scanFields<kEveryField>(*table)); });
    scans.add("  its five texts alone", [&] { benchmark::DoNotOptimize(scanFields<kTexts>(*table)); });
    scans.add("  every field but the texts",
              [&] { benchmark::DoNotOptimize(scanFields<kEveryField & ~kTexts>(*table)); });
    scans.add("  the step and the logical field alone",
              [&] { benchmark::DoNotOptimize(scanFields<kLogical>(*table)); });
    scans.add("scan, two fields (a number and a date)",
              [&] { benchmark::DoNotOptimize(scanTwoFields(*table)); });
    if (!gPeers) {
        scans.run(gRounds);
        return;
    }
#ifdef ZV_HAVE_SHAPELIB
    scans.add("shapelib, every field as text", [] { benchmark::DoNotOptimize(shapelibScan()); });
#endif
    if (hasPythonDbfread())
        scans.add("python3-dbfread, every field, 852 -> str", dbfreadScan);
    scans.run(gRounds);
}

// The create's floor: as many bytes written from memory in 1 MiB blocks.
// In this process they are the table's own bytes; a fresh process has none
// in memory, so it writes the table's first MiB again and again (reading
// the whole table first would make the floor a read and a write).
void writeBytesFloor(const std::string &target, const uint8_t *bytes, size_t size, bool repeatFirstBlock)
{
    constexpr size_t kBlock = 1 << 20;
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) {
        std::perror(target.c_str());
        std::exit(1);
    }
    for (size_t at = 0; at < size; at += kBlock) {
        const size_t n = std::min(kBlock, size - at);
        if (::write(out, bytes + (repeatFirstBlock ? 0 : at), n) != ssize_t(n)) {
            std::perror(target.c_str());
            std::exit(1);
        }
    }
    ::close(out);
}

// A fresh process's create floor: the first MiB of `source` read once,
// then the source's size written to `target`.
void freshWriteFloor(const std::string &source, const std::string &target)
{
    const size_t size = std::filesystem::file_size(source);
    std::vector<uint8_t> block(std::min(size, size_t(1) << 20));
    const int in = ::open(source.c_str(), O_RDONLY);
    if (in < 0 || ::read(in, block.data(), block.size()) != ssize_t(block.size())) {
        std::perror(source.c_str());
        std::exit(1);
    }
    ::close(in);
    writeBytesFloor(target, block.data(), size, true);
}

void createOrDie(const std::string &path, uint32_t records)
{
    if (Status s = createTable(path, records); !s) {
        std::fprintf(stderr, "%s\n", s.toString().c_str());
        std::exit(1);
    }
}

void printMemory(const std::string &what, const std::vector<long> &kib)
{
    std::vector<double> values(kib.begin(), kib.end());
    std::printf("%-48s %10.1f MiB peak resident (median)\n", what.c_str(), median(values) / 1024);
}

// Processor time (user and system) of the children waited for so far.
double childrenSeconds()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A fresh process's peak memory and processor time, kept for the report.
struct FreshCosts {
    std::vector<long> memory;
    std::vector<double> seconds;
    void run(const std::string &executable, const std::vector<std::string> &args)
    {
        const double before = childrenSeconds();
        memory.push_back(runFresh(executable, args));
        seconds.push_back(childrenSeconds() - before);
    }
    void print(const std::string &what) const
    {
        std::vector<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        std::printf("%-48s %10.3f s of processor (median; %.3f to %.3f)\n", what.c_str(), median(seconds),
                    sorted.front(), sorted.back());
        printMemory(what, memory);
    }
};

void createRounds()
{
    const std::string created = gFolder + "/created.dbf", copy = gFolder + "/floor.bin";
    const std::string records = "--records=" + std::to_string(gRecords);
    FreshCosts floorCosts, createCosts, beforeCosts;
    Rounds create("Creating " + std::to_string(gRecords) + " records through typed field writes" +
                      (gFresh ? ", each in a fresh process" : ""),
                  "floor: as many bytes written in 1 MiB blocks", [&] {
                      if (gFresh)
                          floorCosts.run("/proc/self/exe",
                                         {"--child=write-floor", "--path=" + gPath, "--target=" + copy});
                      else
                          writeBytesFloor(copy, gImage.data(), gImage.size(), false);
                  });
    const auto removeOutput = [&] { // untimed: no round truncates what the last one wrote
        std::filesystem::remove(created);
        std::filesystem::remove(copy);
    };
    create.add(
        "create, values generated and written",
        [&] {
            if (gFresh)
                createCosts.run("/proc/self/exe", {"--child=create", "--target=" + created, records});
            else
                createOrDie(created, gRecords);
        },
        removeOutput);
    if (gFresh && !gBefore.empty())
        create.add(
            "create, the code before the change",
            [&] {
                beforeCosts.run(gBefore, {"--child=create", "--target=" + created, records});
            },
            removeOutput);
    create.run(std::max(1, gFresh ? gRounds : gRounds / 2));
    if (gFresh) {
        floorCosts.print("floor");
        createCosts.print("create");
        if (!gBefore.empty())
            beforeCosts.print("create, the code before the change");
    }
    removeOutput();
}

// The index floor's entry: the key packed into integers that compare as
// its bytes do (the ten bytes of NAZWA_SKR and the eight of DTOS(DATA),
// big-endian), the record number in the low bits of the last, so the sort
// compares three integers and nothing else.
struct KeyEntry {
    uint64_t high, middle, low; // key bytes 0-7, 8-15, then 16-17 and the record number
    bool operator<(const KeyEntry &o) const
    {
        if (high != o.high)
            return high < o.high;
        if (middle != o.middle)
            return middle < o.middle;
        return low < o.low;
    }
};

// The entry of the record at `rec`: its key's eighteen bytes packed.
inline KeyEntry packedKey(const dbf::Header &h, const uint8_t *rec, uint32_t recno)
{
    uint8_t key[18];
    std::memcpy(key, rec + h.offsets[4], 10);
    std::memcpy(key + 10, rec + h.offsets[2], 8);
    uint64_t high, middle;
    uint16_t low;
    std::memcpy(&high, key, 8);
    std::memcpy(&middle, key + 8, 8);
    std::memcpy(&low, key + 16, 2);
    return {__builtin_bswap64(high), __builtin_bswap64(middle),
            uint64_t(__builtin_bswap16(low)) << 32 | recno};
}

// Key extraction from the in-memory image plus std::sort: the index floor.
void extractAndSort(const dbf::Header &h, std::vector<KeyEntry> &entries)
{
    entries.resize(h.recordCount);
    for (uint32_t r = 0; r < h.recordCount; ++r)
        entries[r] = packedKey(h, gImage.data() + h.headerLength + size_t(r) * h.recordLength, r + 1);
    std::sort(entries.begin(), entries.end());
    benchmark::DoNotOptimize(entries.data());
}

// The index floor of a fresh process: the table read in blocks of whole
// records into one reused buffer, each record's key packed into an array
// that is not zeroed first, and std::sort.
void freshExtractAndSort(const std::string &path, uint32_t records)
{
    auto layout = dbf::makeHeader(kFields, Flavor::DBase, path);
    if (!layout)
        std::exit(1);
    const dbf::Header &h = *layout;
    const int in = ::open(path.c_str(), O_RDONLY);
    if (in < 0)
        std::exit(1);
    auto entries = std::make_unique_for_overwrite<KeyEntry[]>(records);
    const size_t perBlock = (size_t(1) << 20) / h.recordLength;
    std::vector<uint8_t> block(perBlock * h.recordLength);
    for (uint32_t first = 0; first < records; first += uint32_t(perBlock)) {
        const size_t count = std::min(perBlock, size_t(records - first));
        const size_t bytes = count * h.recordLength;
        if (::pread(in, block.data(), bytes, off_t(h.headerLength + size_t(first) * h.recordLength)) !=
            ssize_t(bytes))
            std::exit(1);
        for (size_t i = 0; i < count; ++i)
            entries[first + i] = packedKey(h, block.data() + i * h.recordLength, first + uint32_t(i) + 1);
    }
    ::close(in);
    std::sort(entries.get(), entries.get() + records);
    benchmark::DoNotOptimize(entries.get());
}

void buildIndex()
{
    auto table = openTable({kKey});
    (void)table->setOrder(1);
    (void)table->goTop(); // builds the index
    benchmark::DoNotOptimize(table->recno());
}

void indexRounds()
{
    const dbf::Header header = openTable()->header();
    const std::string records = "--records=" + std::to_string(gRecords);
    std::vector<KeyEntry> entries;
    std::vector<long> floorMemory, indexMemory;
    Rounds index("Index on " + std::string(kKey) + " over " + std::to_string(gRecords) + " records" +
                     (gFresh ? ", each in a fresh process" : ""),
                 "floor: keys packed into integers and std::sort", [&] {
                     if (gFresh)
                         floorMemory.push_back(runFresh({"--child=sort-floor", "--path=" + gPath, records}));
                     else
                         extractAndSort(header, entries);
                 });
    index.add("index built on first use", [&] {
        if (gFresh) {
            indexMemory.push_back(runFresh({"--child=index", "--path=" + gPath}));
            return;
        }
        // A touched file: the keys cached from the last round are stale.
        std::filesystem::last_write_time(gPath, std::filesystem::file_time_type::clock::now());
        buildIndex();
    });
    index.run(gRounds);
    if (gFresh) {
        printMemory("floor (its key array is " +
                        std::to_string(double(sizeof(KeyEntry)) * gRecords / (1 << 20)).substr(0, 5) +
                        " MiB)",
                    floorMemory);
        printMemory("index", indexMemory);
    }
}

// Appends to a table of `records` records once its index is built, in
// records per second: each append puts one key into the sorted order.
double appendsWithIndex(uint32_t records, uint32_t appends)
{
    static const Source src;
    const std::string path = gFolder + "/indexed.dbf";
    if (Status s = createTable(path, records); !s) {
        std::fprintf(stderr, "%s\n", s.toString().c_str());
        std::exit(1);
    }
    OpenOptions o;
    o.exclusive = true;
    o.indexKeys = {kKey};
    auto t = Table::open(path, o);
    (void)(*t)->setOrder(1);
    (void)(*t)->goTop(); // the index is built and used
    double start = wallSeconds();
    for (uint32_t i = 0; i < appends; ++i) {
        (void)(*t)->append();
        (void)fillRecord(**t, src, records + i, Decimal(5));
    }
    (void)(*t)->close();
    double rate = appends / (wallSeconds() - start);
    std::filesystem::remove(path);
    return rate;
}

void appendRates()
{
    std::printf("\nAppends once an index is used (exclusive table, %s)\n", kKey);
    for (uint32_t records : {10000u, gRecords}) {
        std::vector<double> rates;
        for (int r = 0; r < 3; ++r)
            rates.push_back(appendsWithIndex(records, 100000));
        std::printf("%-48s %10.0f records/s (median of 3)\n",
                    ("at " + std::to_string(records) + " records").c_str(), median(rates));
    }
    std::fflush(stdout);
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

// One piece of work in this process, started by runFresh.
int child(const std::string &work, int argc, char **argv)
{
    gPath = argumentValue(argc, argv, "path");
    const uint32_t records = uint32_t(std::atol(argumentValue(argc, argv, "records").c_str()));
    if (work == "write-floor")
        freshWriteFloor(gPath, argumentValue(argc, argv, "target"));
    else if (work == "create")
        createOrDie(argumentValue(argc, argv, "target"), records);
    else if (work == "sort-floor")
        freshExtractAndSort(gPath, records);
    else if (work == "index")
        buildIndex();
    else
        return 2;
    tellPeakMemory();
    return 0;
}

int main(int argc, char **argv)
{
    os::keepFreedMemoryForReuse(); // as the program does
    if (const std::string work = argumentValue(argc, argv, "child"); !work.empty())
        return child(work, argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--records=", 10) == 0)
            gRecords = uint32_t(std::atol(argv[i] + 10));
        else if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            gRounds = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--only=", 7) == 0)
            gOnly = argv[i] + 7;
        else if (std::strcmp(argv[i], "--no-peers") == 0)
            gPeers = false;
        else if (std::strcmp(argv[i], "--fresh") == 0)
            gFresh = true;
        else if (std::strncmp(argv[i], "--before=", 9) == 0)
            gBefore = argv[i] + 9;
    char tmpl[] = "/tmp/zvbench-XXXXXX";
    gFolder = ::mkdtemp(tmpl);
    gPath = gFolder + "/dokument.dbf";
    std::fprintf(stderr, "creating %u records in %s\n", gRecords, gPath.c_str());
    if (Status s = createTable(gPath, gRecords); !s) {
        std::fprintf(stderr, "%s\n", s.toString().c_str());
        return 1;
    }
    // A fresh child's peak memory counts this process's as it was forked,
    // so the image is read only for the work measured here.
    if (!gFresh) {
        auto whole = os::File::open(gPath, os::OpenMode::Read);
        gImage.resize(*whole->size());
        (void)whole->readAt(0, gImage.data(), gImage.size());
    }
    const auto part = [](const char *name) { return gOnly.empty() || gOnly == name; };
    if (part("scan"))
        scanRounds();
    if (part("create"))
        createRounds();
    if (part("index"))
        indexRounds();
    if (part("append"))
        appendRates();
    benchmark::RegisterBenchmark("Seek", BM_Seek);
    benchmark::RegisterBenchmark("AppendShared", BM_AppendShared)->Iterations(20000);
    benchmark::RegisterBenchmark("AppendExclusive", BM_AppendExclusive)->Iterations(200000);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(gFolder);
    return 0;
}
