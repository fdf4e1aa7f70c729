#include "FaultHarness.h"

#include "platform/db/Table.h"
#include "platform/libs/appframe/RestoreJournal.h"
#include "platform/libs/basics/YearInCreation.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Value.h"
#include "platform/services/Archive.h"
#include "platform/services/SettingsStore.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace zv::e2e::faults {

namespace fs = std::filesystem;

std::string nameOf(Fault fault)
{
    switch (fault) {
    case Fault::Kill: return "kill";
    case Fault::Torn: return "torn";
    case Fault::IoError: return "eio";
    case Fault::DiskFull: return "enospc";
    }
    return "?";
}

Trial runWithFault(ProgramFolder &prog, const std::vector<std::string> &tokens, const std::string &script,
                   const std::string &today, long write, Fault fault,
                   const std::map<std::string, std::string> &env)
{
    static int traces = 0;
    const fs::path trace = prog.path() / ("writes-" + std::to_string(++traces) + ".txt");
    std::map<std::string, std::string> vars = env;
    vars["ZV_FAULT_TRACE"] = trace.string();
    if (write > 0) {
        vars["ZV_FAULT_WRITE"] = std::to_string(write);
        vars["ZV_FAULT_KIND"] = nameOf(fault);
    }
    Trial trial;
    trial.run = prog.run(tokens, script, today, vars);
    std::istringstream lines(readFile(trace));
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t');
        const auto second = line.find('\t', tab + 1);
        trial.writes.push_back(line.substr(tab + 1, second == std::string::npos ? second : second - tab - 1));
        if (second != std::string::npos && !trial.hit) { // a full disk marks every later write too
            trial.hit = true;
            trial.faulty = trial.writes.back();
        }
    }
    fs::remove(trace);
    return trial;
}

std::map<std::string, std::string> countingWritesTo(const std::string &part,
                                                    std::map<std::string, std::string> env)
{
    env["ZV_FAULT_WRITE_PATH"] = part;
    return env;
}

long writesTo(const Trial &trial, const std::string &part)
{
    return static_cast<long>(
        std::count_if(trial.writes.begin(), trial.writes.end(),
                      [&](const std::string &w) { return w.find(part) != std::string::npos; }));
}

bool fullMode()
{
    const auto mode = os::environmentVariable("ZV_FAULT_HARNESS");
    return mode && *mode == "full";
}

std::vector<long> sampleOf(long writes, int count)
{
    std::vector<long> out;
    if (writes <= 0)
        return out;
    if (fullMode() || writes <= count) {
        for (long n = 1; n <= writes; ++n)
            out.push_back(n);
        return out;
    }
    for (int i = 0; i < count; ++i)
        out.push_back(1 + (writes - 1) * i / (count - 1));
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool aborted(const RunResult &run)
{
    // 128 + SIGABRT, SIGBUS, SIGFPE, SIGSEGV; -1 when zv did not start.
    return run.exitCode == 134 || run.exitCode == 135 || run.exitCode == 136 || run.exitCode == 139 ||
           run.exitCode < 0;
}

bool reportsFailure(const RunResult &run)
{
    for (const std::string &line : run.transcript) {
        if (line.starts_with("NIEPOWODZENIE: ") || line.starts_with("BLADKRYTYCZNY: "))
            return true;
        // The repair's summary lists what it could not repair.
        if (line.starts_with("WIERSZ ") && line.find(": Nie poprawiono | ") != std::string::npos)
            return true;
    }
    return false;
}

std::vector<std::string> recordsOf(const fs::path &dbf, std::string &why,
                                   const std::vector<std::string> &fields)
{
    std::vector<std::string> out;
    auto opened = Table::open(dbf.string(), OpenOptions{.readOnly = true});
    if (!opened) {
        why = opened.status().toString();
        return {};
    }
    Table &t = *opened.value();
    std::vector<int> columns;
    if (fields.empty()) {
        for (int i = 0; i < t.fieldCount(); ++i)
            columns.push_back(i);
    } else {
        for (const std::string &name : fields) {
            const int i = t.fieldIndex(name);
            if (i < 0) {
                why = dbf.string() + ": no field " + name;
                return {};
            }
            columns.push_back(i);
        }
    }
    try {
        for (uint32_t recno = 1; recno <= t.recordCount(); ++recno) {
            if (Status s = t.goTo(recno); !s) {
                why = s.toString();
                return {};
            }
            std::string record = t.isDeleted() ? "*" : "";
            for (int i : columns)
                record += t.fields()[i].name + "=" + t.get(i).describe() + "|";
            out.push_back(std::move(record));
        }
    } catch (const RuntimeError &e) {
        why = dbf.string() + ": " + e.what();
        return {};
    }
    return out;
}

std::vector<std::string> damagedTables(const fs::path &root, long &checked)
{
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(root, ec))
        return out;
    for (fs::recursive_directory_iterator it(root, ec), end; it != end; it.increment(ec)) {
        if (ec)
            break;
        if (!it->is_regular_file(ec) || os::foldCase(it->path().extension().string()) != ".dbf")
            continue;
        ++checked;
        std::string why;
        const auto records = recordsOf(it->path(), why);
        if (!why.empty())
            out.push_back(why);
    }
    return out;
}

std::vector<std::string> halfMadeFiles(const fs::path &programFolder)
{
    std::vector<std::string> out;
    std::error_code ec;
    const fs::path dataRoot = programFolder / "Dane";
    if (fs::exists(dataRoot / "AppBackFile.xml", ec))
        out.push_back((dataRoot / "AppBackFile.xml").string());
    const RestoreJournal restore(dataRoot.string());
    for (const std::string &staging : {restore.staging(), restore.previous()}) {
        if (fs::exists(staging, ec))
            out.push_back(staging);
    }
    for (fs::recursive_directory_iterator it(programFolder, ec), end; it != end; it.increment(ec)) {
        if (ec)
            break;
        const std::string name = it->path().filename().string();
        const bool temporary =
            name.starts_with(".") &&
            (name.find(".tmp-") != std::string::npos || name.find(".new-") != std::string::npos ||
             name.find(".part") != std::string::npos || name.ends_with(".zvpart"));
        if (temporary || name == kYearInCreationMark || name == RestoreJournal::kFileName)
            out.push_back(it->path().string());
    }
    return out;
}

std::vector<std::string> missingRecords(const std::vector<std::string> &before,
                                        const std::vector<std::string> &after)
{
    std::vector<std::string> a = before, b = after, out;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

std::string firstStartScript()
{
    return script::newCompany();
}

void setOption(const fs::path &dataRoot, const std::string &name, const std::string &value)
{
    SettingsStore store = SettingsStore::open((dataRoot / "Opcje.ini").string());
    store.update("Opcje", name, value);
    ASSERT_TRUE(store.save().isOk());
}

void addRecords(const fs::path &dbf, int count, const std::string &tag)
{
    auto opened = Table::open(dbf.string(), OpenOptions{.exclusive = true});
    ASSERT_TRUE(opened.isOk()) << opened.status().toString();
    Table &t = *opened.value();
    for (int n = 1; n <= count; ++n) {
        ASSERT_TRUE(t.append().isOk());
        for (int i = 0; i < t.fieldCount(); ++i) {
            const FieldDef &f = t.fields()[i];
            switch (f.type) {
            case FieldType::Character:
                (void)t.setText(i, (tag + std::to_string(n)).substr(0, f.length));
                break;
            case FieldType::Numeric:
            case FieldType::Float:
                if (f.length - f.decimals > 3)
                    (void)t.setNumber(i, Decimal(static_cast<long long>(n)));
                break;
            case FieldType::Date: (void)t.setDate(i, Date::fromYmd(2025, 1 + n % 12, 1 + n % 28)); break;
            case FieldType::Logical: (void)t.setLogical(i, n % 2 == 0); break;
            case FieldType::Memo: (void)t.setMemo(i, tag + " notatka " + std::to_string(n)); break;
            default: break;
            }
        }
    }
    ASSERT_TRUE(t.close().isOk());
}

void makeCompany(ProgramFolder &prog)
{
    RunResult r = prog.run({}, firstStartScript(), "2025-06-15");
    ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
    const fs::path root = prog.dataRoot();
    setOption(root, "ArchiwumNaKoncu", ".F.");
    addRecords(root / "2025" / "EWID.dbf", 25, "Wpis ");
    addRecords(root / "Tabele" / "KLIENT.dbf", 15, "Klient ");
}

// Tables of the data root with records of their own (makeCompany).
const std::vector<std::string> kGuarded = {"2025/EWID.dbf", "Tabele/KLIENT.dbf"};

Snapshot readTables(const fs::path &folder, const std::vector<std::string> &tables, std::string &why)
{
    Snapshot out;
    for (const std::string &table : tables) {
        if (fs::exists(folder / table))
            out[table] = recordsOf(folder / table, why);
    }
    return out;
}

Snapshot guardedTables(ProgramFolder &prog, std::string &why)
{
    return readTables(prog.dataRoot(), kGuarded, why);
}

// The guarded records an archive holds; `why` says when it cannot be
// unpacked or a table of it cannot be read.
Snapshot archivedTables(const fs::path &archive, std::string &why)
{
    zv::testing::TempFolder unpacked("fault-archive");
    if (const ArchiveResult r = UNZIP(archive.string(), unpacked.path()); !r.isComplete()) {
        why = archive.string() + ": " + r.status.toString();
        return {};
    }
    long checked = 0;
    for (const std::string &damaged : damagedTables(unpacked.fsPath(), checked))
        why += archive.string() + ": " + damaged + "\n";
    return readTables(unpacked.fsPath(), kGuarded, why);
}

// Every archive under `folder` unpacks whole.
void checkArchivesUnder(const fs::path &folder, std::string &why)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(folder, ec)) {
        if (e.is_regular_file() && e.path().extension() == ".zip")
            (void)archivedTables(e.path(), why);
    }
}

// A program folder with the company of makeCompany, made once.
const fs::path &companyTemplate()
{
    static ProgramFolder company("fault-company");
    static const bool made = [] {
        makeCompany(company);
        return true;
    }();
    (void)made;
    return company.path();
}

// Options that exist are told not to offer a backup at exit (also those a
// restore cut short moved aside or unpacked, which the next start may bring
// back); without any (their save failed) the defaults offer it, and the
// user declines: the script's answer to that offer.
std::string declineTheBackupAtExit(const ProgramFolder &prog)
{
    const RestoreJournal restore(prog.dataRoot().string());
    bool found = false;
    const std::vector<fs::path> folders = {prog.dataRoot(), restore.previous(), restore.staging()};
    for (const fs::path &folder : folders) {
        if (fs::exists(folder / "Opcje.ini")) {
            // The store's lock beside the file is the harness's own: the
            // program never leaves one among the old or the new files of a
            // restore (the data root keeps its lock files).
            const fs::path lock = folder / os::lockBesideName("Opcje.ini");
            const bool locked = fs::exists(lock);
            setOption(folder, "ArchiwumNaKoncu", ".F.");
            if (!locked)
                fs::remove(lock);
            found = true;
        }
    }
    return found ? "" : "answer no\n";
}

// A start that only runs the database run and ends.
Step startWithoutQuestions(const ProgramFolder &prog)
{
    return Step{{"-x"}, declineTheBackupAtExit(prog)};
}

// The company records of the year's company table (FIRMA), by name.
Snapshot companyRecords(const fs::path &dataRoot, int year, std::string &why)
{
    const fs::path table = dataRoot / std::to_string(year) / "FIRMA.dbf";
    if (!fs::exists(table))
        return {};
    return {{std::to_string(year) + "/FIRMA.dbf", recordsOf(table, why, {"NAZWASKR", "NAZWAPELNA", "NIP"})}};
}

// The first start after a run cut short: the company when the run made it
// whole (its record saved and its year no longer marked as being made),
// else the first-start window again.
Step startOrMakeTheCompany(const ProgramFolder &prog, const std::string &today)
{
    std::string why;
    const Snapshot company = companyRecords(prog.dataRoot(), 2025, why);
    if (why.empty() && !company.empty() && !company.begin()->second.empty() &&
        !isYearInCreation((prog.dataRoot() / "2025").string()))
        return Step{{"-x"}, declineTheBackupAtExit(prog), today};
    return Step{{}, firstStartScript(), today};
}

// The main window's data-recovery question answered, the window closed and
// the backup offered at exit made into "Kopia.zip" of the program folder.
const std::string kBackupAtExit = std::string("answer no\n") + kMainWindow +
                                  "close\n"
                                  "answer yes\n"
                                  "window \"Kopia bezpieczeństwa\"\n"
                                  "press \"Wybierz...\"\n"
                                  "file \"Kopia.zip\"\n"
                                  "press \"Wykonaj kopię\"\n";

void makeBackupToRestore(ProgramFolder &prog)
{
    const fs::path root = prog.dataRoot(), kept = prog.path() / "Dane.zachowane";
    fs::copy(root, kept, fs::copy_options::recursive);
    addRecords(root / "2025" / "EWID.dbf", 4, "Kopia ");
    addRecords(root / "Tabele" / "KLIENT.dbf", 3, "Kopia ");
    setOption(root, "ArchiwumNaKoncu", ".T.");
    const RunResult backup = prog.run({}, kBackupAtExit);
    ASSERT_EQ(backup.exitCode, 0) << backup.transcriptText();
    fs::remove_all(root);
    fs::rename(kept, root);
}

const std::string kRestoreFromMainWindow = std::string("answer no\n") + kMainWindow +
                                           "press \"Odtworzenie kopii bezpieczeństwa\"\n"
                                           "window \"Przywracanie kopii bezpieczeństwa\"\n"
                                           "press \"Wybierz...\"\n"
                                           "file \"Kopia.zip\"\n"
                                           "press \"Przywróć\"\n"
                                           "answer no\n"; // no automatic archive first

std::string Figures::summary(const std::string &name) const
{
    return "[fault harness] " + name + ": writes " + std::to_string(writes) + ", faults injected " +
           std::to_string(faults) + ", tables checked " + std::to_string(tables) + ", records compared " +
           std::to_string(records) + ", records lost " + std::to_string(lost) + ", aborts " +
           std::to_string(aborts);
}

uint32_t headerNumber(const std::string &bytes, size_t at, int size)
{
    uint32_t n = 0;
    for (int i = size - 1; i >= 0; --i)
        n = n << 8 | uint8_t(bytes[at + size_t(i)]);
    return n;
}

namespace {

// A table file's header numbers.
struct RawLayout {
    uint32_t count = 0;
    size_t header = 0, length = 0;
    std::vector<std::pair<size_t, size_t>> memos; // offset, length of each memo slot
};

RawLayout rawLayoutOf(const std::string &bytes)
{
    RawLayout l;
    l.count = headerNumber(bytes, 4, 4);
    l.header = headerNumber(bytes, 8, 2);
    l.length = headerNumber(bytes, 10, 2);
    for (size_t at = 32, offset = 1; at + 32 <= l.header && bytes[at] != '\r'; at += 32) {
        const size_t size = uint8_t(bytes[at + 16]);
        if (bytes[at + 11] == 'M')
            l.memos.emplace_back(offset, size);
        offset += size;
    }
    return l;
}

} // namespace

std::string blankRecordOf(const fs::path &dbf)
{
    return std::string(rawLayoutOf(readFile(dbf)).length, ' ');
}

std::string lastRecordNamingMemo(const fs::path &dbf, uint32_t block)
{
    const std::string bytes = readFile(dbf);
    const RawLayout l = rawLayoutOf(bytes);
    std::string record = bytes.substr(l.header + (l.count - 1) * l.length, l.length);
    for (auto [offset, size] : l.memos) {
        std::string slot = std::to_string(block);
        if (size == 4)
            slot = {char(block), char(block >> 8), char(block >> 16), char(block >> 24)};
        else
            slot.insert(0, size - slot.size(), ' ');
        record.replace(offset, size, slot);
    }
    return record;
}

void appendRaw(const fs::path &dbf, const std::string &record, bool counted)
{
    std::string bytes = readFile(dbf);
    RawLayout l = rawLayoutOf(bytes);
    bytes.resize(l.header + l.count * l.length);
    bytes += record + "\x1A";
    if (counted)
        for (int i = 0; i < 4; ++i)
            bytes[4 + size_t(i)] = char((l.count + 1) >> (8 * i));
    std::ofstream(dbf, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace zv::e2e::faults
