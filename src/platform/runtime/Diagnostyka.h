// Diagnostics: the trace file of long steps ("+Name" on entry, "-Name" on
// exit, "* Name" for a step of a database run) and the record of errors
// caught by guarded sections. Diagnostics are on with the switch "-d".
//
// The trace goes to the file the start-up names with setFile(), normally
// <data root>/Diagnostyka/zv-trace.txt (kDefaultFolder, kDefaultFileName).
// Lines written before a file is named are kept and written to it first.
// Each line is flushed at once, so a trace survives a crash.
#pragma once

#include "platform/runtime/Object.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Status.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

class Diagnostyka : public Object {
public:
    static constexpr const char *kDefaultFolder = "Diagnostyka";
    static constexpr const char *kDefaultFileName = "zv-trace.txt";

    // The session's diagnostics object.
    static std::shared_ptr<Diagnostyka> instance();
    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }

    // Callers test this before tracing.
    bool wlaczona = false;

    // Writes one line.
    void trace(std::string_view cText);
    // Records a caught error (whether tracing is on or not) and returns.
    void raportujBlad(const RuntimeError &oError);
    void raportujBlad(const std::exception &oError);
    // At exit: writes what is pending and closes the file.
    void zakoncz();

    // "+Name" / "-Name" / "* Name", each only when diagnostics are on.
    void enter(std::string_view name);
    void leave(std::string_view name);
    void step(std::string_view name);

    // The file the lines go to from now on, parent folders made as needed;
    // IOError when it cannot be opened (the lines stay kept in memory).
    Status setFile(const std::filesystem::path &path);
    const std::filesystem::path &file() const { return m_path; }
    // <dataRoot>/Diagnostyka/zv-trace.txt.
    static std::filesystem::path defaultFile(const std::filesystem::path &dataRoot);
    // The lines written in this session (the latest 10000 once they are in
    // the file), for tests and the support window.
    std::vector<std::string> lines() const;
    std::size_t errorCount() const;

private:
    friend class TraceScope;
    static constexpr std::size_t kMaxKeptLines = 10000;
    void write(std::string line);

    mutable std::mutex m_mutex; // the start-up thread may trace too
    std::filesystem::path m_path;
    std::ofstream m_out;
    std::vector<std::string> m_lines;
    std::size_t m_pending = 0; // lines at the end of m_lines not yet in the file
    std::size_t m_errors = 0;
};

// The line in the trace when diagnostics are on; nothing otherwise.
void trace(std::string_view line);

// A failure met where it cannot be handed on: a clean-up in a destructor
// left by an error whose report goes on up, or a second failure after the
// first one is told. It is recorded with the caught errors (whether
// tracing is on or not), never dropped.
void reportDroppedFailure(const Status &why);

// "+Name" now and "-Name" when the scope ends, however it ends; nothing when
// diagnostics were off at entry.
class TraceScope {
public:
    explicit TraceScope(std::string name);
    ~TraceScope();
    TraceScope(const TraceScope &) = delete;
    TraceScope &operator=(const TraceScope &) = delete;

private:
    std::string m_name;
    bool m_active;
};

} // namespace zv
