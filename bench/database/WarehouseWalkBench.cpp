// The repair check walk and the stock restoration over generated companies
// of 1,000, 10,000 and 50,000 warehouse documents (three positions each, one
// stock item per ten documents, half of the documents posted to the book, a
// third priced gross and a fifth with no value yet, as real data have),
// each in rounds beside its floor: a plain scan that reads every record of
// the warehouse tables (headers, positions, stock items). A walk that grows
// linearly keeps its ratio to the floor as the company grows; the growth
// factors between sizes are printed as well. The restoration's first run
// finds every stock wrong and no weighted price of an issue restored yet
// (both zeroed before it, untimed), so it writes them all.
//
// --fresh runs the floor and each walk in a process of its own, as a user
// starts the program: nothing kept from an earlier round.
//
// --keep-company makes the first size's company, its stocks and prices
// unrestored, and leaves it in place (its data root is printed), for a
// profile of one restoration's first run:
//   bench_warehouse --child=restore --root=<data root>
//
// Usage: bench_warehouse [--documents=N,N,...] [--rounds=N] [--fresh] [--keep-company]
#include "database/Naprawianie.h"
#include "database/PrzywracanieStanow.h"
#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/os/Memory.h"
#include "platform/runtime/Session.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Gui.h"

#include "FreshProcess.h"
#include "Rounds.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace zv;
using namespace zv::bench;
namespace fs = std::filesystem;

constexpr int kYear = 2025;
volatile uint64_t gSink = 0;
const char *const kWarehouseTables[] = {"OBROTYD", "OBROTYT", "TOWAR"};

// Answers every question with its first button ("Tak").
class Agreeing final : public FrontEnd {
public:
    Answer show(const Message &m) override
    {
        Answer a;
        if (isQuestion(m.kind))
            a.button = 1;
        return a;
    }
    void waitForInput(EventQueue &) override {}
};

void startSession(const fs::path &root)
{
    resetSession();
    Gui::reset();
    gui().setFrontEnd(std::make_unique<Agreeing>());
    globals().declare("KatalogKorzenia", root.string() + "/");
    globals().declare("RokKsiegowy", kYear);
    globals().declare("MiesiacKsiegowy", 3);
    globals().declare("aWVat", Array{Value(true), Value(true)});
    installDictionary(tablePool());
}

std::unique_ptr<Table> create(const fs::path &root, const char *name)
{
    const TableDef &def = *XDLTABLE(name);
    const std::string path = tableBasePath(root, def, kYear).string();
    fs::create_directories(fs::path(path).parent_path());
    if (!XDLCREATE(path, def).isOk())
        std::abort();
    auto t = Table::open(path + ".dbf", OpenOptions{.exclusive = true});
    if (!t)
        std::abort();
    return std::move(*t);
}

void put(Table &t, const std::map<std::string, Value> &row)
{
    if (!t.append().isOk())
        std::abort();
    for (const auto &[field, value] : row)
        if (!t.set(field, value).isOk())
            std::abort();
}

void generate(const fs::path &root, int documents)
{
    startSession(root);
    const int items = std::max(100, documents / 10);
    {
        auto firma = create(root, "FIRMA");
        put(*firma, {{"ROK", Value(kYear)}, {"CENA_IMPP", Value(1)}, {"WVAT", Value(true)}});
        (void)firma->close();
    }
    auto towar = create(root, "TOWAR");
    for (int i = 0; i < items; ++i)
        put(*towar, {{"MAGAZYN", Value("GŁÓWNY")},
                     {"INDEX", Value("TOWAR-" + std::to_string(i))},
                     {"TOWAR", Value(i % 20 != 0)},
                     {"STAN", Value(Decimal(0))}});
    (void)towar->close();
    auto headers = create(root, "OBROTYD"), positions = create(root, "OBROTYT");
    auto book = create(root, "WPISY"), journal = create(root, "DZIENNIK");
    (void)create(root, "KLIENT")->close();
    for (int d = 0; d < documents; ++d) {
        const bool receipt = d % 2 == 0;
        const int month = 1 + d % 12, numer = 1 + d / 12;
        const Date date = Date::fromYmd(kYear, month, 1 + d % 28);
        const std::string invoice = "FV/" + std::to_string(d) + "/2025";
        const std::map<std::string, Value> key = {{"ROK", Value(kYear)},
                                                  {"SYMBOL", Value(receipt ? "PZ " : "WZ ")},
                                                  {"MIESIAC", Value(month)},
                                                  {"NUMER", Value(numer)}};
        auto header = key;
        header["DATA_DOK"] = Value(date);
        header["STAN"] = Value(d % 4 < 2 ? 1 : 0);
        header["FAKTURA"] = Value(invoice);
        header["CENA_BRT"] = Value(d % 3 == 1);
        if (d % 5 != 2) // else no value yet: the repair works it out
            header["WARTOSC_F"] = Value(Decimal(100));
        put(*headers, header);
        for (int p = 0; p < 3; ++p) {
            auto position = key;
            position["MAGAZYN"] = Value("GŁÓWNY");
            position["INDEX"] = Value("TOWAR-" + std::to_string((d * 7 + p * 13) % items));
            position["DATA_DOK"] = Value(date);
            position["ILOSC"] = Value(Decimal(receipt ? 10 : 3));
            position["CENA"] = Value(Decimal::fromUnits(1250 + d % 300, 2));
            put(*positions, position);
        }
        if (d % 4 < 2) {
            Table &entries = d % 4 == 0 ? *book : *journal;
            put(entries, {{"NUMER_DOK", Value(invoice)},
                          {"DATA", Value(date)},
                          {"MIES_KS", Value(month)},
                          {"MIES_VAT", Value(month)}});
        }
    }
    for (Table *t : {headers.get(), positions.get(), book.get(), journal.get()})
        (void)t->close();
}

uint64_t scanWarehouse(const fs::path &root)
{
    uint64_t seen = 0;
    std::string text;
    for (const char *name : kWarehouseTables) {
        auto t = Table::open(tableBasePath(root, *XDLTABLE(name), kYear).string() + ".dbf");
        if (!t)
            std::abort();
        for (Status s = (*t)->goTop(); s.isOk() && !(*t)->eof(); s = (*t)->skip())
            for (int f = 0; f < (*t)->fieldCount(); ++f) {
                (*t)->getText(f, text);
                seen += text.size();
            }
    }
    return seen;
}

struct Measured {
    int documents;
    double repair, restoration, firstRestoration;            // median seconds
    double repairRatio, restoreRatio, firstRestorationRatio; // median ratios to the floor
};

// Every field of one table set to `value`.
void setEvery(const fs::path &root, const char *table, const char *field, const Value &value)
{
    auto t = Table::open(tableBasePath(root, *XDLTABLE(table), kYear).string() + ".dbf",
                         OpenOptions{.exclusive = true});
    if (!t)
        std::abort();
    for (Status s = (*t)->goTop(); s.isOk() && !(*t)->eof(); s = (*t)->skip())
        if (!(*t)->set(field, value).isOk())
            std::abort();
    if (!(*t)->close().isOk())
        std::abort();
}

// As before a restoration's first run: every stock item's stock wrong and
// no position's weighted price restored yet.
void unrestore(const fs::path &root)
{
    setEvery(root, "TOWAR", "STAN", Value(Decimal(0)));
    setEvery(root, "OBROTYT", "CENA_WAZ", Value(Decimal(0)));
}

void repairWalk()
{
    (void)sprawdzBazeDanych(); // the findings are not what is measured
    PULAZBIOROW::zamknijWszystkie();
}

void restoration()
{
    if (!PRZYWRACANIESTANOWMAGAZYNOWYCH())
        std::abort();
    PULAZBIOROW::zamknijWszystkie();
}

// One piece of work in this process, started by runFresh.
int child(const std::string &work, const fs::path &root)
{
    startSession(root);
    if (work == "floor")
        gSink = scanWarehouse(root);
    else if (work == "repair")
        repairWalk();
    else if (work == "restore")
        restoration();
    else
        return 2;
    return 0;
}

Measured measure(int documents, int rounds, bool fresh, bool keep)
{
    const fs::path root =
        fs::temp_directory_path() / ("zv-bench-warehouse-" + std::to_string(::getpid())) / "Dane";
    fs::remove_all(root.parent_path());
    fs::create_directories(root);
    std::fprintf(stderr, "generating %d documents in %s\n", documents, root.c_str());
    generate(root, documents);
    (void)sprawdzBazeDanych(); // the first walk fills what the generator left empty
    // Stocks as the documents give them, as a user's are: the repair's
    // rounds then report nothing, as on a company without faults.
    if (!PRZYWRACANIESTANOWMAGAZYNOWYCH())
        std::abort();
    PULAZBIOROW::zamknijWszystkie();
    // A data root as users have it: its folders last changed a while ago.
    // Just-made folders keep no listing and no table kept open between
    // queries, since a change within their time stamps' granularity would
    // go unseen.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    if (keep) {
        unrestore(root);
        std::printf("The company stays in %s\n", root.c_str());
        std::exit(0);
    }

    std::vector<double> repair, restored, firstRun;
    const auto timed = [&](std::vector<double> &into, const char *work, void (*inProcess)()) {
        return [&into, work, inProcess, &root, fresh] {
            const double start = wallSeconds();
            if (fresh)
                runFresh({std::string("--child=") + work, "--root=" + root.string()});
            else
                inProcess();
            into.push_back(wallSeconds() - start);
        };
    };
    Rounds walks("Warehouse walks at " + std::to_string(documents) + " documents" +
                     (fresh ? ", each in a fresh process" : ""),
                 "floor: plain scan of the warehouse tables", [&] {
                     if (fresh)
                         runFresh({"--child=floor", "--root=" + root.string()});
                     else
                         gSink = scanWarehouse(root);
                 });
    walks.add("repair check walk", timed(repair, "repair", repairWalk));
    walks.add("stock restoration", timed(restored, "restore", restoration));
    walks.add("stock restoration, first run", timed(firstRun, "restore", restoration),
              [&root] { unrestore(root); });
    walks.run(rounds);
    fs::remove_all(root.parent_path());
    return {documents,
            median(repair),
            median(restored),
            median(firstRun),
            walks.ratio("repair check walk"),
            walks.ratio("stock restoration"),
            walks.ratio("stock restoration, first run")};
}

} // namespace

int main(int argc, char **argv)
{
    zv::os::keepFreedMemoryForReuse(); // as the program does
    if (const std::string work = argumentValue(argc, argv, "child"); !work.empty())
        return child(work, argumentValue(argc, argv, "root"));
    bool fresh = false, keep = false;
    std::vector<int> sizes = {1000, 10000, 50000};
    int rounds = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--documents=", 12) == 0) {
            sizes.clear();
            for (const char *p = argv[i] + 12; *p;) {
                sizes.push_back(std::atoi(p));
                while (*p && *p != ',')
                    ++p;
                if (*p == ',')
                    ++p;
            }
        } else if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
        } else if (std::strcmp(argv[i], "--fresh") == 0) {
            fresh = true;
        } else if (std::strcmp(argv[i], "--keep-company") == 0) {
            keep = true;
        }
    }
    std::vector<Measured> results;
    for (int n : sizes)
        results.push_back(measure(n, rounds, fresh, keep));
    std::printf("\n%-10s %12s %10s %12s %10s %12s %10s %14s %14s\n", "documents", "repair s", "x floor",
                "restore s", "x floor", "1st run s", "x floor", "repair growth", "restore growth");
    for (size_t i = 0; i < results.size(); ++i) {
        const Measured &m = results[i];
        std::string growth[2] = {"", ""};
        if (i > 0) {
            const Measured &p = results[i - 1];
            char text[64];
            const double size = double(m.documents) / double(p.documents);
            std::snprintf(text, sizeof text, "%.1fx for %.0fx", m.repair / p.repair, size);
            growth[0] = text;
            std::snprintf(text, sizeof text, "%.1fx for %.0fx", m.restoration / p.restoration, size);
            growth[1] = text;
        }
        std::printf("%-10d %12.3f %10.2f %12.3f %10.2f %12.3f %10.2f %14s %14s\n", m.documents, m.repair,
                    m.repairRatio, m.restoration, m.restoreRatio, m.firstRestoration, m.firstRestorationRatio,
                    growth[0].c_str(), growth[1].c_str());
    }
    return 0;
}
