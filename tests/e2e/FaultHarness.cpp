#include "FaultHarness.h"

#include "platform/db/Table.h"
#include "platform/libs/appframe/RestoreJournal.h"
#include "platform/libs/basics/YearInCreation.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Value.h"
#include "platform/services/SettingsStore.h"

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
