#include "platform/services/DeflateJoin.h"

#include <algorithm>
#include <array>
#include <vector>

namespace zv {
namespace {

// Bits as deflate stores them: from the lowest bit of each byte up.
class DeflateBits {
public:
    DeflateBits(const std::uint8_t *bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}

    // As many bits as the buffer holds (57 at least while the stream lasts).
    void fill()
    {
        if (m_count <= 56 && m_size - m_next >= 8) {
            std::uint64_t word = 0;
            for (unsigned i = 0; i < 8; ++i)
                word |= std::uint64_t(m_bytes[m_next + i]) << (8 * i);
            m_buffer |= word << m_count;
            const unsigned taken = (63 - m_count) / 8;
            m_next += taken;
            m_count += 8 * taken; // at most 63: the bits loaded past it go
            m_buffer &= (std::uint64_t(1) << m_count) - 1;
        }
        while (m_count <= 56 && m_next < m_size) {
            m_buffer |= std::uint64_t(m_bytes[m_next++]) << m_count;
            m_count += 8;
        }
    }
    // The next `n` (at most 32) bits; false when the stream ends before them.
    bool take(unsigned n, std::uint32_t &value)
    {
        if (m_count < n)
            fill();
        if (m_count < n)
            return false;
        value = std::uint32_t(m_buffer & ((std::uint64_t(1) << n) - 1));
        drop(n);
        return true;
    }
    std::uint64_t peek() const { return m_buffer; }
    unsigned count() const { return m_count; }
    void drop(unsigned n)
    {
        m_buffer >>= n;
        m_count -= n;
    }
    // Bits taken so far.
    std::size_t position() const { return m_next * 8 - m_count; }
    // Skips to the next byte boundary, then `bytes` whole bytes.
    bool skipBytes(std::size_t bytes)
    {
        drop(m_count % 8);
        const std::size_t buffered = std::min<std::size_t>(bytes, m_count / 8);
        if (buffered == 64 / 8)
            m_buffer = 0;
        else
            m_buffer >>= 8 * buffered;
        m_count -= unsigned(8 * buffered);
        bytes -= buffered;
        if (m_size - m_next < bytes)
            return false;
        m_next += bytes;
        return true;
    }

private:
    const std::uint8_t *m_bytes;
    std::size_t m_size;
    std::size_t m_next = 0;
    std::uint64_t m_buffer = 0;
    unsigned m_count = 0;
};

// A canonical Huffman code as deflate defines it, decoded by one look-up of
// its longest code's length in bits.
class HuffmanCode {
public:
    // False for lengths that over-fill the code.
    bool build(const std::uint8_t *lengths, unsigned symbols)
    {
        std::array<unsigned, 16> perLength{};
        for (unsigned s = 0; s < symbols; ++s)
            ++perLength[lengths[s]];
        perLength[0] = 0;
        m_bits = 0;
        int left = 1;
        for (unsigned len = 1; len < 16; ++len) {
            left = 2 * left - int(perLength[len]);
            if (left < 0)
                return false;
            if (perLength[len] > 0)
                m_bits = len;
        }
        std::array<unsigned, 16> next{};
        for (unsigned len = 1, code = 0; len < 16; ++len) {
            code = (code + perLength[len - 1]) << 1;
            next[len] = code;
        }
        m_table.assign(std::size_t(1) << m_bits, 0);
        for (unsigned s = 0; s < symbols; ++s) {
            const unsigned len = lengths[s];
            if (len == 0)
                continue;
            // Codes are stored from their highest bit: the table is indexed
            // by the code's bits reversed.
            unsigned code = next[len]++, reversed = 0;
            for (unsigned i = 0; i < len; ++i, code >>= 1)
                reversed = (reversed << 1) | (code & 1);
            for (std::size_t at = reversed; at < m_table.size(); at += std::size_t(1) << len)
                m_table[at] = std::uint32_t(s) << 4 | len;
        }
        return true;
    }
    // The next symbol; false for bits that are no code or a stream that ends.
    bool decode(DeflateBits &bits, unsigned &symbol) const
    {
        if (bits.count() < m_bits)
            bits.fill();
        const std::uint32_t entry = m_table.empty() ? 0 : m_table[bits.peek() & (m_table.size() - 1)];
        const unsigned len = entry & 15;
        if (len == 0 || len > bits.count())
            return false;
        bits.drop(len);
        symbol = entry >> 4;
        return true;
    }

private:
    unsigned m_bits = 0;
    std::vector<std::uint32_t> m_table; // symbol << 4 | length; 0 for no code
};

constexpr std::array<std::uint8_t, 29> kLengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint8_t, 30> kDistanceExtraBits = {
    0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block gives the code lengths' own code.
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

// The codes of a dynamic block, read from its header.
bool readDynamicCodes(DeflateBits &bits, HuffmanCode &literals, HuffmanCode &distances)
{
    std::uint32_t literalCount = 0, distanceCount = 0, lengthCodes = 0;
    if (!bits.take(5, literalCount) || !bits.take(5, distanceCount) || !bits.take(4, lengthCodes))
        return false;
    literalCount += 257;
    distanceCount += 1;
    lengthCodes += 4;
    if (literalCount > 286 || distanceCount > 30)
        return false;
    std::array<std::uint8_t, 19> codeLengths{};
    for (unsigned i = 0; i < lengthCodes; ++i) {
        std::uint32_t len = 0;
        if (!bits.take(3, len))
            return false;
        codeLengths[kCodeLengthOrder[i]] = std::uint8_t(len);
    }
    HuffmanCode lengthCode;
    if (!lengthCode.build(codeLengths.data(), 19))
        return false;
    std::array<std::uint8_t, 286 + 30> lengths{};
    const unsigned total = literalCount + distanceCount;
    for (unsigned n = 0; n < total;) {
        unsigned symbol = 0;
        if (!lengthCode.decode(bits, symbol))
            return false;
        if (symbol < 16) {
            lengths[n++] = std::uint8_t(symbol);
            continue;
        }
        std::uint32_t repeat = 0;
        std::uint8_t value = 0;
        if (symbol == 16) {
            if (n == 0 || !bits.take(2, repeat))
                return false;
            value = lengths[n - 1];
            repeat += 3;
        } else if (symbol == 17) {
            if (!bits.take(3, repeat))
                return false;
            repeat += 3;
        } else {
            if (!bits.take(7, repeat))
                return false;
            repeat += 11;
        }
        if (n + repeat > total)
            return false;
        std::fill_n(lengths.begin() + n, repeat, value);
        n += repeat;
    }
    return lengths[256] != 0 && literals.build(lengths.data(), literalCount) &&
           distances.build(lengths.data() + literalCount, distanceCount);
}

void fixedCodes(HuffmanCode &literals, HuffmanCode &distances)
{
    std::array<std::uint8_t, 288> lengths{};
    std::fill_n(lengths.begin(), 144, 8);
    std::fill_n(lengths.begin() + 144, 112, 9);
    std::fill_n(lengths.begin() + 256, 24, 7);
    std::fill_n(lengths.begin() + 280, 8, 8);
    literals.build(lengths.data(), 288);
    std::fill_n(lengths.begin(), 30, 5);
    distances.build(lengths.data(), 30);
}

// Past the symbols of one block, to its end-of-block code.
bool skipSymbols(DeflateBits &bits, const HuffmanCode &literals, const HuffmanCode &distances)
{
    for (;;) {
        unsigned symbol = 0;
        if (!literals.decode(bits, symbol))
            return false;
        if (symbol < 256)
            continue;
        if (symbol == 256)
            return true;
        symbol -= 257;
        std::uint32_t extra = 0;
        if (symbol >= kLengthExtraBits.size() || !bits.take(kLengthExtraBits[symbol], extra) ||
            !distances.decode(bits, symbol) || symbol >= kDistanceExtraBits.size() ||
            !bits.take(kDistanceExtraBits[symbol], extra))
            return false;
    }
}

// Where the last block of the stream starts and where its data end, in bits.
bool findLastBlock(const std::uint8_t *stream, std::size_t size, std::size_t &header, std::size_t &end)
{
    DeflateBits bits(stream, size);
    HuffmanCode literals, distances;
    for (;;) {
        header = bits.position();
        std::uint32_t final = 0, type = 0;
        if (!bits.take(1, final) || !bits.take(2, type))
            return false;
        if (type == 0) {
            std::uint32_t length = 0, complement = 0;
            bits.drop(bits.count() % 8);
            if (!bits.take(16, length) || !bits.take(16, complement) || (length ^ 0xFFFF) != complement ||
                !bits.skipBytes(length))
                return false;
        } else if (type == 1) {
            fixedCodes(literals, distances);
            if (!skipSymbols(bits, literals, distances))
                return false;
        } else if (type == 2) {
            if (!readDynamicCodes(bits, literals, distances) || !skipSymbols(bits, literals, distances))
                return false;
        } else {
            return false;
        }
        if (final != 0) {
            end = bits.position();
            return true;
        }
    }
}

} // namespace

std::size_t continueDeflateStream(std::uint8_t *stream, std::size_t size)
{
    std::size_t header = 0, end = 0;
    if (size == 0 || !findLastBlock(stream, size, header, end) || (end + 7) / 8 != size)
        return 0;
    stream[header / 8] &= std::uint8_t(~(1u << (header % 8)));
    // The bits after the last block are the padding of its last byte: the
    // empty stored block's three header bits go there, or into a byte of
    // their own when fewer are left, and its lengths follow on the boundary.
    const unsigned used = unsigned(end % 8);
    if (used != 0)
        stream[size - 1] &= std::uint8_t((1u << used) - 1);
    const unsigned free = used == 0 ? 0 : 8 - used;
    std::size_t n = size;
    if (free < 3)
        stream[n++] = 0;
    for (std::uint8_t b : {0x00, 0x00, 0xFF, 0xFF})
        stream[n++] = b;
    return n;
}

} // namespace zv
