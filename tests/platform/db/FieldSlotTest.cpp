#include "platform/db/FieldSlot.h"
#include "platform/db/DbfFormat.h"
#include "platform/db/FieldText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace zv::dbf {
namespace {

// readNumberInSixteen() of `slot` in a block of exactly sixteen bytes (a
// read past it is caught by the address sanitizer), once at its end and
// once at every place with bytes after it. The bytes around the slot are a
// neighbour's digits, points and minus signs, which must not count.
bool readInSixteen(std::string_view slot, int decimals, Decimal &value)
{
    if (!NumberShape::fits(int(slot.size()), decimals))
        return false;
    bool readBefore = false;
    for (size_t trail = 0; trail + slot.size() <= 16; ++trail) {
        const auto block = std::make_unique<uint8_t[]>(16);
        for (size_t i = 0; i < 16; ++i)
            block[i] = uint8_t("-9-8.65432101234"[(i + trail) % 16]);
        std::memcpy(block.get() + 16 - trail - slot.size(), slot.data(), slot.size());
        Decimal here(77);
        const bool ok = readNumberInSixteen(
            block.get(), NumberShape::of(int(slot.size()), decimals, int(trail)), decimals, here);
        if (trail > 0 && (ok != readBefore || here.toString() != value.toString()))
            ADD_FAILURE() << "'" << slot << "' " << trail << " bytes after it: " << here.toString();
        readBefore = ok;
        value = here;
    }
    return readBefore;
}

TEST(FieldSlot, NumbersReadAsTheyAreStored)
{
    struct Case {
        std::string slot;
        int decimals;
        NumericState state;
        const char *value; // Decimal::toString(), for Blank and Value
    } cases[] = {
        // Right-aligned with the field's decimals: what our own writes leave.
        {"     12.50", 2, NumericState::Value, "12.50"},
        {"    -12.50", 2, NumericState::Value, "-12.50"},
        {"     -0.00", 2, NumericState::Value, "0.00"},
        {"        42", 0, NumericState::Value, "42"},
        {"-123456789012345.67", 2, NumericState::Value, "-123456789012345.67"},
        {"1234567890123456.78", 2, NumericState::Value, "1234567890123456.78"},
        {"          ", 2, NumericState::Blank, "0.00"},
        {"", 0, NumericState::Blank, "0"},
        // What other writers leave.
        {"12345678901234567.89", 2, NumericState::Value, "12345678901234567.89"},
        {"12.5      ", 2, NumericState::Value, "12.50"},
        {"     +7.25", 2, NumericState::Value, "7.25"},
        {"     1.239", 2, NumericState::Value, "1.239"},
        {"       .50", 2, NumericState::Value, "0.50"},
        {"      12.5", 2, NumericState::Value, "12.50"},
        {"        12", 2, NumericState::Value, "12.00"},
        {"  1.25E+02", 2, NumericState::Value, "125.00"},
        {std::string("\0\0\0\0\0\0\x31.00", 10), 2, NumericState::Value, "1.00"},
        // No value.
        {"**********", 2, NumericState::Overflow, nullptr},
        {"     12,50", 2, NumericState::Junk, nullptr},
        {"     1x.00", 2, NumericState::Junk, nullptr},
        {"    12.5.0", 2, NumericState::Junk, nullptr},
        {"         -", 2, NumericState::Junk, nullptr},
        {"    1 2.00", 2, NumericState::Junk, nullptr},
        {"    12.0:", 2, NumericState::Junk, nullptr},
    };
    for (const Case &c : cases) {
        Decimal value(99);
        NumericState state = readNumeric(reinterpret_cast<const uint8_t *>(c.slot.data()), int(c.slot.size()),
                                         c.decimals, value);
        EXPECT_EQ(int(state), int(c.state)) << "'" << c.slot << "'";
        if (c.value) {
            EXPECT_EQ(value.toString(), c.value) << "'" << c.slot << "'";
        }
    }
}

// Every width a number field has, every count of decimals, values of every
// length and sign: what our writes leave reads back as written, from a
// block of exactly the slot's size (a read past it is caught by the address
// sanitizer).
TEST(FieldSlot, WrittenNumbersOfEveryWidthReadBack)
{
    std::mt19937_64 random(20);
    for (int length = 1; length <= 20; ++length)
        for (int decimals = 0; decimals <= std::min(length - 2, 6) || decimals == 0; ++decimals)
            for (int round = 0; round < 200; ++round) {
                const int digits = int(random() % uint64_t(std::clamp(length - 1, 1, 18))) + 1;
                int64_t mantissa = int64_t(random() % 1000000000000000000ull);
                for (int d = digits; d < 18; ++d)
                    mantissa /= 10;
                if (round % 3 == 0)
                    mantissa = -mantissa;
                const auto slot = std::make_unique<uint8_t[]>(size_t(length));
                if (!formatNumeric({mantissa, decimals}, slot.get(), length, decimals))
                    continue;
                const std::string text(reinterpret_cast<const char *>(slot.get()), size_t(length));
                const std::string expected = Decimal::fromUnits(mantissa, decimals).toString();
                Decimal value(99);
                ASSERT_EQ(int(readNumeric(slot.get(), length, decimals, value)), int(NumericState::Value))
                    << text;
                EXPECT_EQ(value.toString(), expected) << "'" << text << "'";
                if (length >= 4 && length <= 16) {
                    Decimal fast(99);
                    ASSERT_TRUE(readPlainNumber(slot.get(), length, decimals, fast)) << "'" << text << "'";
                    EXPECT_EQ(fast.toString(), expected) << "'" << text << "'";
                    Decimal inSixteen(99);
                    ASSERT_TRUE(readInSixteen(text, decimals, inSixteen)) << "'" << text << "'";
                    EXPECT_EQ(inSixteen.toString(), expected) << "'" << text << "'";
                }
            }
}

// The inline reader takes only the form our writes leave; anything else is
// for the general reader.
TEST(FieldSlot, InlineNumberReaderLeavesOtherFormsAlone)
{
    struct Case {
        const char *slot;
        int decimals;
    } cases[] = {
        {"    12.5", 2},
        {"   12.50 ", 2},
        {"12.50   ", 2},
        {"  +12.50", 2},
        {"  - 12.50", 2},
        {"  --1.50", 2},
        {"    .500", 3},
        {"   1 .50", 2},
        {"   12,50", 2},
        {" 1 2", 0},
        {"-  1", 0},
        {"    ", 0},
        {"   -", 0},
        {"****", 0},
        {"1.5E+02   ", 2},
        {"  12.5x", 2},
        {"12345678901234567", 0},
    };
    for (const Case &c : cases) {
        const size_t length = std::strlen(c.slot);
        const auto slot = std::make_unique<uint8_t[]>(length);
        std::memcpy(slot.get(), c.slot, length);
        Decimal value(99);
        EXPECT_FALSE(readPlainNumber(slot.get(), int(length), c.decimals, value)) << "'" << c.slot << "'";
        EXPECT_FALSE(readInSixteen(c.slot, c.decimals, value)) << "'" << c.slot << "'";
    }
}

TEST(FieldSlot, DatesAreEightDigitsOfARealDay)
{
    struct Case {
        const char *slot;
        Date3 date;
    } cases[] = {
        {"20250331", {2025, 3, 31}},
        {"00010101", {1, 1, 1}},
        {"99991231", {9999, 12, 31}},
        {"        ", {}},
        {"2025033 ", {}},
        {"2025/3/1", {}},
        {"20251301", {}},
        {"20250100", {}},
        {"00000101", {}},
        {"2025:331", {}},
        {"202503\x3F"
         "1",
         {}},
        {"\xB2"
         "0250331",
         {}},
    };
    for (const Case &c : cases) {
        Date3 d = parseDate(reinterpret_cast<const uint8_t *>(c.slot));
        EXPECT_EQ(d.year, c.date.year) << c.slot;
        EXPECT_EQ(d.month, c.date.month) << c.slot;
        EXPECT_EQ(d.day, c.date.day) << c.slot;
    }
}

// Every byte of every single-byte page, at every place of slots shorter and
// longer than a vector block, among ASCII or among two-byte letters, reads
// as decodeAppend() gives it byte by byte, into a string that was shorter
// or longer before; on the path this processor takes and the plain one.
TEST(FieldSlot, TextOfEveryByteAtEveryPlaceReadsAsItsBytesDecodeAlone)
{
    for (CodePage page : {CodePage::Cp852, CodePage::Cp1250, CodePage::Cp437, CodePage::Cp850,
                          CodePage::Cp1252, CodePage::Cp866, CodePage::Cp1251, CodePage::Mazovia}) {
        std::vector<std::string> alone(256);
        std::string letters; // bytes of two UTF-8 bytes
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            alone[size_t(b)] = decode(std::string_view(&byte, 1), page);
            if (alone[size_t(b)].size() == 2)
                letters += byte;
        }
        ASSERT_FALSE(letters.empty());
        for (const FieldText *reader : {FieldText::forPage(page), FieldText::plainForPage(page)}) {
            ASSERT_NE(reader, nullptr);
            std::string out = "what the string held before, longer than most slots here";
            for (size_t length : {1, 15, 32, 33, 64, 65, 129})
                for (const std::string &filler : {std::string("Ab 1.-"), letters}) {
                    // In a block of exactly the slot's size: a read past it
                    // is caught by the address sanitizer.
                    const auto slot = std::make_unique<uint8_t[]>(length);
                    for (size_t at = 0; at < length; ++at)
                        for (int b = 0; b < 256; ++b) {
                            std::string expected;
                            for (size_t i = 0; i < length; ++i) {
                                slot[i] = i == at ? uint8_t(b) : uint8_t(filler[(i * 7) % filler.size()]);
                                expected += alone[slot[i]];
                            }
                            reader->read(slot.get(), length, out);
                            if (out != expected) {
                                ADD_FAILURE()
                                    << "page " << int(page) << ", byte " << b << " at " << at << " of "
                                    << length << (reader->isWide() ? " (vector path)" : "");
                                return;
                            }
                        }
                }
        }
    }
}

} // namespace
} // namespace zv::dbf
