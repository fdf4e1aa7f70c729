// Conversion between UTF-8 (text in memory) and the single-byte code pages
// met at the program's edges: 852 in our own tables, Windows-1250 in text
// files exchanged with other programs, and the pages of tables other xBase
// programs wrote (437, 850, 1252, 866, 1251 and the Polish Mazovia page).
// Every byte of a single-byte page decodes to one character and encodes back
// to the same byte. A character the page cannot hold is written as '?' and
// counted, so a caller can refuse the write. UTF-8 itself is a page too, for
// tables marked as holding it: invalid bytes read as U+FFFD.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zv {

enum class CodePage { Cp852, Cp1250, Cp437, Cp850, Cp1252, Cp866, Cp1251, Mazovia, Utf8 };

struct Encoded {
    std::string bytes;
    // Characters the page cannot hold (and bytes that were no valid UTF-8),
    // each written as '?'.
    std::size_t unmappable = 0;
    bool isExact() const { return unmappable == 0; }
};

// Bytes of the page -> UTF-8. Never fails; the result is always valid UTF-8.
std::string decode(std::string_view bytes, CodePage page);
// UTF-8 -> bytes of the page.
Encoded encode(std::string_view utf8, CodePage page);
// Appending forms for hot loops: no allocation beyond the output's growth.
void decodeAppend(std::string_view bytes, CodePage page, std::string &out);
// `out` becomes the text of `bytes`, in the storage it already has.
void decodeInto(std::string_view bytes, CodePage page, std::string &out);
std::size_t encodeAppend(std::string_view utf8, CodePage page, std::string &out);
// The first `capacity` bytes of what encode() gives, written to `out`, with no
// string made on the way (a table write encodes every text field of every
// record); `*written` becomes their count. Returns the unmappable
// characters of the whole text, those past `capacity` included.
std::size_t encodeInto(std::string_view utf8, CodePage page, char *out, std::size_t capacity,
                       std::size_t *written);
// True when every character of the text has a byte in the page.
bool canEncode(std::string_view utf8, CodePage page);

// The upper-case byte of each byte of a single-byte page (national letters
// included); UTF-8 upper-cases ASCII only.
const std::array<std::uint8_t, 256> &upperBytes(CodePage page);

// "852", "1250", "Mazovia", "UTF-8", ... for messages.
std::string_view codePageName(CodePage page);
// A page named as code-page files beside tables name it: "1250", "CP852",
// "ANSI 1251", "Windows-1252", "OEM 437", "UTF-8", "Mazovia" (letter case
// and surrounding blanks ignored). Nothing for a page we do not know.
std::optional<CodePage> codePageFromName(std::string_view name);

} // namespace zv
