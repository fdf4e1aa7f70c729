// What every Table open on one file in this process shares: the index cache
// and the write generation that tells the others to drop their read
// windows. Kept in a registry by the file's path as found on disk.
#pragma once

#include "platform/db/IndexOrder.h"
#include "platform/db/ValueIndex.h"
#include "platform/os/File.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace zv {

class Table;

// What tells us another process wrote: the header's count and date and the
// file's stamp (a file put in its place has another).
struct FileSignature {
    uint32_t recordCount = 0;
    uint8_t date[3] = {0, 0, 0};
    os::FileStamp stamp;
    friend bool operator==(const FileSignature &, const FileSignature &) = default;
};

struct SharedFileState {
    std::string path;
    uint64_t writeGeneration = 0;
    FileSignature known; // as we last wrote or checked it
    bool knownValid = false;
    // The Table whose run of rewrites holds changed records of the file
    // that are not written yet: any other reads the records after it wrote
    // them (Table::writeHeldChangesOfFile()).
    Table *heldChanges = nullptr;
    // One cache per key expression (upper-cased text) and record layout.
    std::map<std::string, std::shared_ptr<IndexData>> indexes;
    // One lookup index per set of fields (their numbers) and record layout.
    std::map<std::string, std::shared_ptr<ValueIndex>> valueIndexes;

    // The state of the file at `path`; the last kRecentFiles files asked
    // for keep theirs after their last table closes.
    static constexpr size_t kRecentFiles = 16;
    static std::shared_ptr<SharedFileState> forPath(const std::string &path);
    // Our own write changed (or appended) a record.
    void update(uint32_t recno, const uint8_t *record)
    {
        for (auto &[expr, data] : indexes)
            data->update(recno, record);
        for (auto &[fields, data] : valueIndexes)
            data->update(recno, record);
    }
    // The file changed as a whole (another process, a pack): every cached
    // key is stale and is built again on first use.
    void dropIndexes()
    {
        for (auto &[expr, data] : indexes)
            data->clear();
        for (auto &[fields, data] : valueIndexes)
            data->clear();
    }
};

} // namespace zv
