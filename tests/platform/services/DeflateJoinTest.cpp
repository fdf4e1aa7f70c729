#include "platform/services/DeflateJoin.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <libdeflate.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Text that deflates well: table-like lines with repeats far and near.
Bytes tableText(std::size_t size, std::uint32_t seed)
{
    Bytes out;
    while (out.size() < size) {
        seed = seed * 1664525u + 1013904223u;
        const std::string line = "Rekord " + std::to_string(seed % 5000) + " Wiśniewska Maria   2025" +
                                 std::to_string(seed % 97) + "\n";
        out.insert(out.end(), line.begin(), line.end());
    }
    out.resize(size);
    return out;
}

// Bytes deflate cannot shrink: the compressor stores them.
Bytes noise(std::size_t size, std::uint32_t seed)
{
    Bytes out(size);
    for (std::uint8_t &b : out)
        b = std::uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    return out;
}

// The pieces deflated one by one with libdeflate, each but the last made
// one the next may follow, and their bytes put one after another.
Bytes joined(const std::vector<Bytes> &pieces, int level)
{
    libdeflate_compressor *compressor = libdeflate_alloc_compressor(level);
    Bytes stream;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Bytes &piece = pieces[i];
        Bytes out(libdeflate_deflate_compress_bound(compressor, piece.size()) + zv::kDeflateJoinSlack);
        std::size_t n = libdeflate_deflate_compress(compressor, piece.data(), piece.size(), out.data(),
                                                    out.size() - zv::kDeflateJoinSlack);
        EXPECT_GT(n, 0u);
        if (i + 1 < pieces.size())
            n = zv::continueDeflateStream(out.data(), n);
        EXPECT_GT(n, 0u) << "piece " << i;
        stream.insert(stream.end(), out.begin(), out.begin() + std::ptrdiff_t(n));
    }
    libdeflate_free_compressor(compressor);
    return stream;
}

// The stream inflated by zlib, which must find its end exactly at the end
// of the bytes.
Bytes inflated(const Bytes &stream, std::size_t expected)
{
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    Bytes out(expected + 1);
    z.next_in = const_cast<std::uint8_t *>(stream.data());
    z.avail_in = uInt(stream.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const int rc = inflate(&z, Z_FINISH);
    EXPECT_EQ(rc, Z_STREAM_END) << z.msg;
    EXPECT_EQ(z.avail_in, 0u);
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

Bytes concatenated(const std::vector<Bytes> &pieces)
{
    Bytes all;
    for (const Bytes &piece : pieces)
        all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

} // namespace

// Pieces that end in every kind of block (stored, fixed, dynamic), empty
// ones, a piece of one byte and pieces long enough for many blocks, at the
// fastest, the usual and the slowest level: joined, they inflate to the
// pieces one after another.
TEST(DeflateJoin, JoinedPiecesInflateToTheirBytesInOrder)
{
    const struct {
        const char *what;
        std::vector<Bytes> pieces;
    } cases[] = {
        {"table text in pieces of many blocks",
         {tableText(3 << 20, 1), tableText(1 << 20, 2), tableText(777777, 3)}},
        {"noise: stored blocks", {noise(200000, 4), noise(70000, 5), noise(3, 6)}},
        {"short pieces: fixed blocks", {Bytes{'a'}, Bytes{'b', 'c'}, tableText(40, 7), Bytes{'z'}}},
        {"empty pieces", {Bytes{}, tableText(1000, 8), Bytes{}, Bytes{}}},
        {"text and noise by turns",
         {tableText(500000, 9), noise(100000, 10), tableText(300000, 11), noise(17, 12)}},
    };
    for (const auto &c : cases) {
        for (int level : {1, 6, 12}) {
            SCOPED_TRACE(std::string(c.what) + ", level " + std::to_string(level));
            const Bytes expected = concatenated(c.pieces);
            EXPECT_EQ(inflated(joined(c.pieces, level), expected.size()), expected);
        }
    }
}

// Every way the last block's end can fall in its byte (0 to 7 bits used)
// is met by pieces of growing length; each join still inflates.
TEST(DeflateJoin, EveryPaddingOfTheLastByteJoins)
{
    bool seen[8] = {};
    for (std::size_t size = 1; size < 400; ++size) {
        const std::vector<Bytes> pieces = {tableText(size, std::uint32_t(size)), tableText(50, 1)};
        const Bytes stream = joined(pieces, 6);
        // The empty stored block adds four or five bytes: five when fewer
        // than three bits were left in the last byte.
        libdeflate_compressor *compressor = libdeflate_alloc_compressor(6);
        Bytes alone(libdeflate_deflate_compress_bound(compressor, size) + zv::kDeflateJoinSlack);
        const std::size_t n =
            libdeflate_deflate_compress(compressor, pieces[0].data(), size, alone.data(), alone.size());
        libdeflate_free_compressor(compressor);
        const std::size_t joinedSize = zv::continueDeflateStream(alone.data(), n);
        ASSERT_TRUE(joinedSize == n + 4 || joinedSize == n + 5) << size;
        seen[joinedSize - n] = true;
        const Bytes expected = concatenated(pieces);
        ASSERT_EQ(inflated(stream, expected.size()), expected) << size;
    }
    EXPECT_TRUE(seen[4] && seen[5]);
}

// Bytes that are no whole deflate stream are refused, not joined.
TEST(DeflateJoin, IncompleteOrTrailingBytesAreRefused)
{
    libdeflate_compressor *compressor = libdeflate_alloc_compressor(6);
    const Bytes text = tableText(100000, 3);
    Bytes out(libdeflate_deflate_compress_bound(compressor, text.size()) + zv::kDeflateJoinSlack + 1);
    const std::size_t n =
        libdeflate_deflate_compress(compressor, text.data(), text.size(), out.data(), out.size());
    libdeflate_free_compressor(compressor);
    ASSERT_GT(n, 10u);

    Bytes cut(out.begin(), out.begin() + std::ptrdiff_t(n / 2));
    cut.resize(cut.size() + zv::kDeflateJoinSlack);
    EXPECT_EQ(zv::continueDeflateStream(cut.data(), n / 2), 0u);

    Bytes trailing(out.begin(), out.begin() + std::ptrdiff_t(n));
    trailing.push_back(0x55);
    trailing.resize(trailing.size() + zv::kDeflateJoinSlack);
    EXPECT_EQ(zv::continueDeflateStream(trailing.data(), n + 1), 0u);

    Bytes reserved = {0x07, 0, 0, 0, 0, 0}; // a final block of type 3
    EXPECT_EQ(zv::continueDeflateStream(reserved.data(), 1), 0u);
    EXPECT_EQ(zv::continueDeflateStream(reserved.data(), 0), 0u);
}
