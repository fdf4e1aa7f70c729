// The text of a field slot, decoded from its single-byte page straight into
// the caller's string: a scan reads a few text fields of every record, so
// the step from the record to the caller's UTF-8 is the one that counts.
// Every slot decodes exactly as decodeInto() (CodePage.h) decodes the same
// bytes. Where the processor has AVX-512 byte permutes (chosen at run time)
// a slot goes in blocks of 64 bytes, a few vector steps each, stored in the
// string where they belong; elsewhere, and for the characters of three
// UTF-8 bytes, decodeInto() does the work. Writing a text field goes the
// other way through write().
#pragma once

#include "platform/runtime/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zv::dbf {

class FieldText {
public:
    // The reader of a single-byte page, built on first use; nullptr for UTF-8.
    static const FieldText *forPage(CodePage page);
    // The same with decodeInto() always, whatever the processor has (for
    // comparing the two paths).
    static const FieldText *plainForPage(CodePage page);

    // `out` becomes the text of the `length` bytes at `bytes`, in the
    // storage it already has.
    void read(const uint8_t *bytes, size_t length, std::string &out) const
    {
        m_read(*this, bytes, length, out);
    }
    // Whether read() takes the vector path.
    bool isWide() const { return m_wide; }

    // The other way: the `length` bytes a text field holding `utf8` is
    // written with, the encoded text and blanks after it, exactly as
    // encodeInto() (CodePage.h) encodes it, at `out`, which has room for
    // kWriteSlack bytes past them. False, with nothing said of `out`, when
    // some character of the text has no byte in the page. Texts that fit
    // the field, of ASCII and characters of two UTF-8 bytes (every letter
    // of the Latin pages), go a word at a time; the rest go through
    // encodeInto().
    static constexpr size_t kWriteSlack = 16;
    bool write(std::string_view utf8, char *out, size_t length) const;

private:
    using Reader = void (*)(const FieldText &, const uint8_t *, size_t, std::string &);
    FieldText(CodePage page, bool wide);

    CodePage m_page;
    bool m_wide;
    Reader m_read;
    // The two UTF-8 bytes of each byte 0x80..0xFF (first, then second), as
    // 64-byte halves for byte permutes; a first byte of 0xE0 and above marks
    // a character of three bytes.
    alignas(64) uint8_t m_first[128];
    alignas(64) uint8_t m_second[128];
    // The byte of each character of two UTF-8 bytes (U+0080..U+07FF, by
    // its eleven bits); 0 when the page has none.
    uint8_t m_encoded[0x800];

    bool writeSlow(std::string_view utf8, char *out, size_t length) const;

    static void readPlain(const FieldText &t, const uint8_t *bytes, size_t length, std::string &out);
    static void readWide(const FieldText &t, const uint8_t *bytes, size_t length, std::string &out);
    // The vector path's slower ways (x86-64 only).
    static void readGrown(const FieldText &t, const uint8_t *bytes, size_t length, std::string &out,
                          size_t total);
    static void readLong(const FieldText &t, const uint8_t *bytes, size_t length, std::string &out);
};

} // namespace zv::dbf
