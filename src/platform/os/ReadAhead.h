// The next block of a file, read on a background thread while the caller
// works through the block before: a walk over a file in the page cache then
// has the kernel's copy done on another processor instead of waiting for it.
//
// A ReadAhead holds at most one read at a time; all of them share one thread,
// started on first use. The file must stay open until the read is taken or
// dropped (cancel(), another start(), the destructor).
#pragma once

#include "platform/os/File.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zv::os {

class ReadAhead {
public:
    ReadAhead() = default;
    ~ReadAhead() { cancel(); }
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // Starts reading `n` bytes at `offset` of `file`; `tag` is what the
    // caller needs to be unchanged when it takes the bytes (a write count).
    void start(const File &file, uint64_t offset, size_t n, uint64_t tag);
    // When the read started last covers `n` bytes at `offset` under `tag`:
    // waits for it and swaps its bytes into `buffer`, which then holds what
    // was read (the count, or the read's error). Nothing otherwise: the read
    // is dropped, and the caller reads for itself.
    std::optional<Result<size_t>> take(uint64_t offset, size_t n, uint64_t tag, std::vector<uint8_t> &buffer);
    // Drops the read, waiting for it when the thread is in the middle of it.
    void cancel();

    struct Job; // shared with the thread

private:
    std::shared_ptr<Job> m_job;
    std::vector<uint8_t> m_spare; // the block taken before, reused for the next read
};

} // namespace zv::os
