// The month-end close ("Przygotuj" of June) of a company keeping the book,
// on the tax scale with one owner and paying VAT, whose year holds 100,000
// and 200,000 book entries (spread evenly over the twelve months), beside
// its floor: a plain scan of the book table that reads every field of every
// record as text. Each runs in a process of its own on whatever CPUs the
// bench is given (run it under `taskset -c 5`), as a user's run starts:
// the close's time includes opening its window, the floor's opening the
// table. Each process's peak resident memory is reported as well: the close
// keeps one month of entries, so its memory grows with the month, not the
// year.
//
// Usage: bench_period_close [--entries=N,N,...] [--rounds=N]
// To compare the printouts of two builds, one close's PDF files are kept:
//        bench_period_close --child=generate --root=<folder> --entries=N
//        bench_period_close --child=close --root=<folder> --keep-printouts=<folder>
#include "period_close/ZakonczOkres.h"
#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/libs/company/Firma.h"
#include "platform/libs/customerhub/Portal.h"
#include "platform/libs/print/Druk.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/os/Memory.h"
#include "platform/runtime/Session.h"
#include "platform/services/TempFiles.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Gui.h"

#include "FreshProcess.h"
#include "Rounds.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace zv;
using namespace zv::bench;
namespace fs = std::filesystem;

constexpr int kYear = 2026;
constexpr int kMonth = 6;
volatile uint64_t gSink = 0;

// Shows nothing and answers every question with its first button.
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
    ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
    Globals &g = globals();
    g.declare("KatalogKorzenia", (root / "Dane").string() + "/");
    g.declare("RokKsiegowy", kYear);
    g.declare("MiesiacKsiegowy", kMonth);
    g.declare("gFirma", "");
    installDictionary(tablePool());
    auto firma = std::make_shared<Firma>();
    firma->set("ROK", kYear);
    firma->set("NIP", "5260001246");
    firma->set("PIT5", true);
    firma->set("WVAT", true);
    g.declare("oFirma", firma);
    auto ustawienia = std::make_shared<UstawieniaFirmy>();
    // The kinds that need their own modules' tables stay out.
    for (const char *flag : {"ZOKNPIT4", "ZOKNEDEK", "ZOKNJV", "ZOKNDRA"})
        ustawienia->set(flag, true);
    g.declare("oUstawieniaFirmy", ustawienia);
    auto opcje = std::make_shared<Opcje>();
    opcje->setCurrentYear(kYear);
    g.declare("Opcje", opcje);
    declarePrintGlobals();
    setPortalApi(nullptr);
}

std::unique_ptr<Table> create(const fs::path &root, const char *name)
{
    const TableDef &def = *XDLTABLE(name);
    const std::string path = tableBasePath(root / "Dane", def, kYear).string();
    fs::create_directories(fs::path(path).parent_path());
    if (!XDLCREATE(path, def).isOk())
        std::abort();
    auto t = Table::open(path + ".dbf", OpenOptions{.exclusive = true});
    if (!t)
        std::abort();
    return std::move(*t);
}

void set(Table &t, const std::string &field, const Value &value)
{
    if (!t.set(field, value).isOk())
        std::abort();
}

void generate(const fs::path &root, int entries)
{
    fs::create_directories(root / "tmp");
    startSession(root);
    {
        auto owner = create(root, "WSPOLNIK");
        if (!owner->append().isOk())
            std::abort();
        set(*owner, "IMIE", Value("Jan"));
        set(*owner, "NAZWISKO", Value("Nowak"));
        set(*owner, "PESEL", Value("80010112345"));
        set(*owner, "PIT5L", Value(1));
        for (int m = 1; m <= 12; ++m)
            set(*owner, (m < 10 ? "UDZIAL0" : "UDZIAL") + std::to_string(m), Value(100));
        (void)owner->close();
    }
    auto book = create(root, "WPISY");
    for (int e = 0; e < entries; ++e) {
        const int month = 1 + e % 12;
        const bool sale = e % 3 != 0;
        if (!book->append().isOk())
            std::abort();
        set(*book, "NUMER_DOK", Value((sale ? "FV/" : "FZ/") + std::to_string(e) + "/2026"));
        set(*book, "DATA", Value(Date::fromYmd(kYear, month, 1 + e % 28)));
        set(*book, "MIES_KS", Value(month));
        set(*book, "MIES_VAT", Value(month));
        set(*book, "REJESTR", Value(sale ? 1 : 2));
        set(*book, sale ? "SPRZEDAZ" : "ZAKUP_TOW", Value(Decimal::fromUnits(10000 + e % 50000, 2)));
    }
    (void)book->close();
}

uint64_t scanBook(const fs::path &root)
{
    uint64_t seen = 0;
    std::string text;
    auto t = Table::open(tableBasePath(root / "Dane", *XDLTABLE("WPISY"), kYear).string() + ".dbf");
    if (!t)
        std::abort();
    for (Status s = (*t)->goTop(); s.isOk() && !(*t)->eof(); s = (*t)->skip())
        for (int f = 0; f < (*t)->fieldCount(); ++f) {
            (*t)->getText(f, text);
            seen += text.size();
        }
    return seen;
}

// Copies the files the close printed (under the private temporary folder,
// which goes when the process ends) into `keep`, flat.
void keepPrintouts(const fs::path &keep)
{
    fs::create_directories(keep);
    for (const auto &entry : fs::recursive_directory_iterator(KONTROLERPLIKOWTYMCZASOWYCH().folder()))
        if (entry.is_regular_file() && entry.path().extension() == ".pdf")
            fs::copy_file(entry.path(), keep / entry.path().filename(), fs::copy_options::overwrite_existing);
}

void close(const std::string &keep)
{
    auto okres = ZakonczOkres::otworz(kYear, kMonth);
    if (!okres->okno())
        std::abort();
    okres->przygotujDokumenty();
    gSink = uint64_t(okres->oPrzegladarka->rowCount());
    if (!keep.empty())
        keepPrintouts(keep);
    okres->okno()->destroy();
}

// One piece of work in this process, started by runFresh.
int child(const std::string &work, const fs::path &root, int entries, const std::string &keep)
{
    if (work == "generate") {
        generate(root, entries);
        return 0;
    }
    startSession(root);
    if (work == "floor")
        gSink = scanBook(root);
    else if (work == "close")
        close(keep);
    else
        return 2;
    return 0;
}

struct Measured {
    int entries;
    double seconds, ratio;
    long closeKb, floorKb; // the highest peak of any round
};

Measured measure(int entries, int rounds)
{
    const fs::path root = fs::temp_directory_path() / ("zv-bench-close-" + std::to_string(::getpid()));
    fs::remove_all(root);
    std::fprintf(stderr, "generating %d book entries in %s\n", entries, root.c_str());
    // In a process of its own: a child's peak counts the pages of the
    // process it was forked from, which is to stay small.
    runFresh({"--child=generate", "--root=" + root.string(), "--entries=" + std::to_string(entries)});
    std::vector<double> seconds;
    long closeKb = 0, floorKb = 0;
    const std::string rootArg = "--root=" + root.string();
    Rounds rounds_("Month-end close of month " + std::to_string(kMonth) + ", " + std::to_string(entries) +
                       " book entries in the year, each in a fresh process",
                   "floor: plain scan of the book table", [&] {
                       floorKb = std::max(floorKb, runFresh({"--child=floor", rootArg}));
                   });
    rounds_.add("month-end close", [&] {
        const double start = wallSeconds();
        closeKb = std::max(closeKb, runFresh({"--child=close", rootArg}));
        seconds.push_back(wallSeconds() - start);
    });
    rounds_.run(rounds);
    fs::remove_all(root);
    return {entries, median(seconds), rounds_.ratio("month-end close"), closeKb, floorKb};
}

} // namespace

int main(int argc, char **argv)
{
    zv::os::keepFreedMemoryForReuse(); // as the program does
    if (const std::string work = argumentValue(argc, argv, "child"); !work.empty())
        return child(work, argumentValue(argc, argv, "root"),
                     std::atoi(argumentValue(argc, argv, "entries").c_str()),
                     argumentValue(argc, argv, "keep-printouts"));
    std::vector<int> sizes = {100000, 200000};
    int rounds = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--entries=", 10) == 0) {
            sizes.clear();
            for (const char *p = argv[i] + 10; *p;) {
                sizes.push_back(std::atoi(p));
                while (*p && *p != ',')
                    ++p;
                if (*p == ',')
                    ++p;
            }
        } else if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
        }
    }
    std::vector<Measured> results;
    for (int n : sizes)
        results.push_back(measure(n, rounds));
    std::printf("\n%-10s %10s %10s %14s %14s %12s\n", "entries", "close s", "x floor", "close peak MB",
                "floor peak MB", "time growth");
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Measured &m = results[i];
        char growth[48] = "";
        if (i > 0)
            std::snprintf(growth, sizeof growth, "%.2fx for %.0fx", m.seconds / results[i - 1].seconds,
                          double(m.entries) / double(results[i - 1].entries));
        std::printf("%-10d %10.3f %10.2f %14.1f %14.1f %12s\n", m.entries, m.seconds, m.ratio,
                    double(m.closeKb) / 1024.0, double(m.floorKb) / 1024.0, growth);
    }
    return 0;
}
