// Raw deflate streams made one after another, joined into one stream: a
// whole-buffer compressor (libdeflate) always marks its last block final and
// pads it to a byte, so a stream that another is to follow has its blocks
// walked to find that last block, loses the final mark, and ends with an
// empty stored block, which brings it to a byte boundary as zlib's sync
// flush does. The next stream's bytes then simply follow.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zv {

// Bytes the join may add at the end of a stream.
inline constexpr std::size_t kDeflateJoinSlack = 5;

// Makes the complete raw deflate stream of `size` bytes at `stream` one that
// another stream may follow; `stream` has room for kDeflateJoinSlack bytes
// more. The new size, or 0 when the bytes are no complete deflate stream
// ending at their end (nothing said of `stream` then).
std::size_t continueDeflateStream(std::uint8_t *stream, std::size_t size);

} // namespace zv
