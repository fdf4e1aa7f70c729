// Conversion between UTF-8 (text in memory) and the two single-byte code
// pages at the program's edges: 852 in tables, Windows-1250 in text files
// exchanged with other programs. Every byte decodes to one character and
// encodes back to the same byte. A character the page cannot hold is
// written as '?' and counted, so a caller can refuse the write.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zv {

enum class CodePage { Cp852, Cp1250 };

struct Encoded {
    std::string bytes;
    // Characters the page cannot hold (and bytes that were no valid UTF-8),
    // each written as '?'.
    std::size_t unmappable = 0;
    bool isExact() const { return unmappable == 0; }
};

// Bytes of the page -> UTF-8. Never fails.
std::string decode(std::string_view bytes, CodePage page);
// UTF-8 -> bytes of the page.
Encoded encode(std::string_view utf8, CodePage page);
// Appending forms for hot loops: no allocation beyond the output's growth.
void decodeAppend(std::string_view bytes, CodePage page, std::string &out);
std::size_t encodeAppend(std::string_view utf8, CodePage page, std::string &out);
// True when every character of the text has a byte in the page.
bool canEncode(std::string_view utf8, CodePage page);

} // namespace zv
