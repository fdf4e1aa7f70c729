// What the syncs of the durability rule cost as a user pays them: the first
// start, a year creation, a backup at exit, a save of a new record and one
// of an edit (the company's data),
// each run by this build and by another one (an earlier build's program
// folder in ZV_SYNC_COST_BEFORE) in alternating rounds on the same disk, and
// the median times and their ratio printed. Skipped without that variable:
// it measures, it checks nothing (docs/performance.md has the figures).
#include "FaultHarness.h"

#include "platform/os/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <sstream>

using namespace zv;
using namespace zv::e2e;
using namespace zv::e2e::faults;
namespace fs = std::filesystem;

namespace {

struct Operation {
    const char *name;
    // Makes the folder the run starts from (a copy of `made`, the company
    // the first start made, when it is not the first start).
    bool fromCompany;
    Step step;
};

// The backup at exit offered for the backup alone (the first start's data
// root is left empty).
void offerBackupFor(ProgramFolder &prog, const Operation &op)
{
    if (op.fromCompany)
        setOption(prog.dataRoot(), "ArchiwumNaKoncu",
                  std::string(op.name) == "backup at exit" ? ".T." : ".F.");
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

TEST(SyncCostE2E, FirstStartYearBackupAndSaveBesideAnEarlierBuild)
{
    const auto before = os::environmentVariable("ZV_SYNC_COST_BEFORE");
    if (!before)
        GTEST_SKIP() << "ZV_SYNC_COST_BEFORE names no earlier build's program folder";
    const auto roundsSet = os::environmentVariable("ZV_SYNC_COST_ROUNDS");
    const int rounds = roundsSet ? std::stoi(*roundsSet) : 7;
    const std::vector<Operation> operations = {
        {"first start", false, {{}, firstStartScript(), "2025-06-15"}},
        {"year creation (-u)", true, {{"-u"}, script::companyForm(), "2026-02-10"}},
        {"backup at exit", true, {{}, kBackupAtExit}},
        // A new record saved: a person who may issue invoices.
        {"save of a new record",
         true,
         {{},
          "answer no\n" + kMainWindow + "press hint \"Osoby uprawnione do wystawiania faktur\"\n" +
              script::invoiceIssuersWindow +
              "press \"Nowy\"\nwindow \"Nowa osoba uprawniona do wystawiania faktur\"\n"
              "set \"Nazwisko\" \"Kowalska\"\nset \"Imię\" \"Anna\"\npress \"OK\"\n" +
              script::invoiceIssuersWindow + "close\n" + kMainWindow + "close\n"}},
        // An existing record's edit saved: the company's data.
        {"save of an edit",
         true,
         {{},
          "answer no\n" + kMainWindow + script::openCompanyEditor +
              "set \"Nazwa skrócona\" \"Usługi Nowe\"\npress \"OK\"\n" + kMainWindow + "close\n"}},
    };
    const std::vector<fs::path> builds = {*before, fs::path(ZV_BINARY_DIR) / "prog"};
    // The company each build's first start makes, the backup offered at exit
    // or not as the operation needs.
    std::vector<std::unique_ptr<ProgramFolder>> companies;
    for (size_t b = 0; b < builds.size(); ++b) {
        companies.push_back(
            std::make_unique<ProgramFolder>("sync-cost-company-" + std::to_string(b), builds[b]));
        makeCompany(*companies.back());
    }
    std::map<std::string, std::vector<double>> seconds[2];
    for (int round = 0; round < rounds; ++round) {
        for (const Operation &op : operations) {
            for (size_t k = 0; k < builds.size(); ++k) {
                const size_t b = (k + size_t(round)) % builds.size(); // alternating which goes first
                ProgramFolder prog("sync-cost", op.fromCompany ? companies[b]->path() : builds[b]);
                offerBackupFor(prog, op);
                const auto start = std::chrono::steady_clock::now();
                const RunResult r = prog.run(op.step.tokens, op.step.script, op.step.today);
                const double took =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                ASSERT_EQ(r.exitCode, 0) << op.name << "\n" << r.transcriptText();
                seconds[b][op.name].push_back(took);
            }
        }
    }
    // The syncs of each build's run of each, as strace counts them.
    for (const Operation &op : operations) {
        long syncs[2] = {0, 0};
        for (size_t b = 0; b < builds.size(); ++b) {
            ProgramFolder prog("sync-cost-count", op.fromCompany ? companies[b]->path() : builds[b]);
            offerBackupFor(prog, op);
            const fs::path counted = prog.path().string() + ".strace";
            const RunResult r =
                prog.run(op.step.tokens, op.step.script, op.step.today, {},
                         {"strace", "-f", "-c", "-o", counted.string(), "-e", "trace=fsync,fdatasync"});
            ASSERT_EQ(r.exitCode, 0) << op.name << "\n" << r.transcriptText();
            std::istringstream lines(readFile(counted));
            for (std::string line; std::getline(lines, line);) {
                std::istringstream words(line);
                std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
                if (w.size() >= 5 && (w.back() == "fsync" || w.back() == "fdatasync"))
                    syncs[b] += std::stol(w[3]);
            }
            fs::remove(counted);
        }
        auto range = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            char text[64];
            std::snprintf(text, sizeof text, "%.3f s (%.3f-%.3f)", v[v.size() / 2], v.front(), v.back());
            return std::string(text);
        };
        const double was = median(seconds[0][op.name]), now = median(seconds[1][op.name]);
        char ratio[32];
        std::snprintf(ratio, sizeof ratio, "%.2f", was > 0 ? now / was : 0.0);
        std::cout << "[sync cost] " << op.name << ": before " << range(seconds[0][op.name]) << ", "
                  << syncs[0] << " syncs; now " << range(seconds[1][op.name]) << ", " << syncs[1]
                  << " syncs; ratio " << ratio << " (" << rounds << " rounds)" << std::endl;
    }
}

} // namespace
