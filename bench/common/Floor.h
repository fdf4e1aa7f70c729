// The honest floor of a scan or a write: the least any program must do to
// touch the same bytes. A benchmark measures its work as a ratio to the
// floor measured in the same process and round.
#pragma once

#include <cstdint>
#include <string>

namespace zv::bench {

// Every byte added up with vector code (psadbw, 64 bytes a turn).
uint64_t sumBytes(const uint8_t *bytes, size_t count);

// read() of the whole file into one reused 1 MiB buffer, every byte summed.
uint64_t readFloor(const std::string &path);

// The bytes of `source` written to `target` in 1 MiB blocks (the target is
// created or truncated), read back in the same chunks from the page cache;
// `synced`: on the disk before it returns (fsync), as a durable rewrite is.
void writeFloor(const std::string &source, const std::string &target, bool synced = false);

} // namespace zv::bench
