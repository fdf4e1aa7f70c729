// What the files of the table engine share and no caller sees: the open
// table's private state (file handles, window, pending appends) and the
// helpers and limits its reading, writing, recovery and memo code use alike.
#pragma once

#include "platform/db/HeldRecords.h"
#include "platform/db/MemoFile.h"
#include "platform/db/SharedFileState.h"
#include "platform/db/Table.h"
#include "platform/os/File.h"
#include "platform/os/ReadAhead.h"
#include "platform/runtime/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zv {

struct Table::Impl {
    os::File file;
    // The window after the current one, read while a walk goes through this
    // one (dropped before the file closes: declared after it).
    os::ReadAhead ahead;
    MemoFile memo;
    std::string memoPath;
    // Changed records inside the window not yet written (exclusive or
    // file-locked tables only): [dirtyFrom, dirtyTo], 0 when none.
    uint32_t dirtyFrom = 0;
    uint32_t dirtyTo = 0;
    // Buffered appends: records header.recordCount + 1 ... (exclusive or
    // file-locked tables only).
    std::vector<uint8_t> pending;
    uint32_t pendingCount = 0;
    // Appended records written past the count on disk and not counted
    // there yet (a table held alone): header.recordCount counts them, the
    // file's count does once they are synced (countOwnRecords()).
    uint32_t uncountedOwn = 0;
    // A run of appends (beginAppendRun): flush() leaves them uncounted
    // until the run ends; the run took the file lock itself when set.
    bool appendRun = false;
    bool appendRunTookFile = false;
    // A run of rewrites (beginRewriteRun): its blocks of records (none once
    // a whole-file write went over them), and whether the run took the
    // file lock itself.
    std::unique_ptr<HeldRecords> held;
    bool rewriteRun = false;
    bool rewriteRunTookFile = false;
    // Records were rewritten under the file lock and the file's signature
    // not taken since (noteRewrite()): it is taken once as the file goes.
    bool signatureOwed = false;
    bool dateWritten = false; // today's date is in the header
    // The records whose memo fields were found to name no memo that new
    // blocks would change (checkNamedMemosStay): 1..memoCheckedRecords, with
    // the memo file as long as memoCheckedSize or longer.
    uint32_t memoCheckedRecords = 0;
    uint64_t memoCheckedSize = 0;
    // What a fresh open of the same file would have to match (reopen()).
    bool openedReadOnly = false;
    bool codePageFile = false;                                      // a ".cpg" file was found beside
    size_t openWarnings = 0;                                        // warnings the open itself gave
    os::FileStamp opened;                                           // the data file at the open
    uint32_t openedCount = 0;                                       // records counted then
    std::vector<std::pair<int, std::shared_ptr<IndexData>>> orders; // order number -> cache
    // Table::mend()'s open: a count beyond the end of the file and a missing
    // memo file are let through, for it to mend.
    bool mending = false;
    uint32_t countOnDisk = 0; // the header's count as read
    std::string missingMemo;  // the memo file that was not there
};

namespace tablefile {

inline char upperAsciiChar(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

inline std::string upperAscii(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = upperAsciiChar(c);
    return out;
}

// Records are read and buffered appends written in blocks of about this size.
constexpr size_t kWindowBytes = 1 << 20;
constexpr size_t kJumpBytes = 4096;

inline std::string replaceExtension(const std::string &path, std::string_view ext)
{
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    std::string stem = (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                           ? path.substr(0, dot)
                           : path;
    return stem + std::string(ext);
}

// What the user reads when the table cannot be used as asked; the file's
// name goes before each.
constexpr const char *kInUse = "tabela jest używana przez innego użytkownika";

inline std::string countChanged(uint32_t from, uint32_t to, uint32_t unwritten)
{
    return "liczba rekordów zmieniła się z " + std::to_string(from) + " na " + std::to_string(to) +
           " w czasie, gdy tabela była zablokowana; nie zapisano nowych rekordów: " +
           std::to_string(unwritten);
}

inline std::string notInCodePage(CodePage page)
{
    return "zawiera znaki, których nie można zapisać w stronie kodowej " + std::string(codePageName(page));
}

inline std::string memoExtension(Flavor flavor)
{
    return flavor == Flavor::Fox ? ".fpt" : ".dbt";
}

// The tail is read up to this size; what lies beyond is never records.
constexpr uint64_t kMaxTailRead = 8u << 20;

// Notes our own write so other Tables on the file drop their windows while
// ours stays, and records the file's new signature.
void noteOwnWrite(SharedFileState &shared, uint64_t &ourGeneration, const dbf::Header &header,
                  const os::File &file);

} // namespace tablefile

} // namespace zv
