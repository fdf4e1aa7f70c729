// What every Table open on one file in this process shares: the index cache
// and the write generation that tells the others to drop their read
// windows. Kept in a registry by the file's path as found on disk.
#pragma once

#include "platform/db/IndexOrder.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace zv {

// What tells us another process wrote: the header's count and date and the
// file's modification time.
struct FileSignature {
    uint32_t recordCount = 0;
    uint8_t date[3] = {0, 0, 0};
    int64_t mtimeNs = 0;
    friend bool operator==(const FileSignature &, const FileSignature &) = default;
};

struct SharedFileState {
    std::string path;
    uint64_t writeGeneration = 0;
    FileSignature known; // as we last wrote or checked it
    bool knownValid = false;
    // One cache per key expression (upper-cased text).
    std::map<std::string, std::shared_ptr<IndexData>> indexes;

    static std::shared_ptr<SharedFileState> forPath(const std::string &path);
    // The file changed as a whole (another process, a pack): every cached
    // key is stale and is built again on first use.
    void dropIndexes()
    {
        for (auto &[expr, data] : indexes) {
            data->built = false;
            data->keys.clear();
            data->order.clear();
        }
    }
};

} // namespace zv
