// The on-disk layout of our table files (.dbf) and their memo files (.dbt,
// .fpt), and the byte-level codec of headers, field slots and memo blocks.
// Every integer is little-endian unless the table says big-endian; text is in
// code page 852. Files we write must open in common DBF tools: changing any
// offset or constant below breaks files already stored at our users.
//
// Table file (.dbf): a header, then fixed-length records, then an optional
// end-of-file byte 0x1A.
//
//   OFFSET  SIZE  DESCRIPTION
//   0       1     version: 0x03 dBASE III without memo, 0x83 dBASE III with a
//                 .dbt memo, 0x30 FOX (memo or not, see byte 28); we also read
//                 0x31, 0xF5 and 0x8B as FOX or dBASE respectively
//   1       3     last update: year - 1900, month, day
//   4       4     record count
//   8       2     header length: 32 + 32 * fields + 1 (+ 263 for FOX)
//   10      2     record length: 1 (deleted flag) + the sum of field lengths
//   12      16    reserved, zero
//   28      1     table flags (FOX): 0x02 the table has a memo file
//   29      1     language driver: 0x64 for code page 852
//   30      2     reserved, zero
//   32      32*n  field descriptors, below
//   ..      1     0x0D, end of the descriptors
//   ..      263   FOX only: backlink to a database container, zero
//
// Field descriptor (32 bytes):
//
//   OFFSET  SIZE  DESCRIPTION
//   0       11    name, upper case ASCII, NUL padded
//   11      1     type letter: C N F D L M (both), I B Y T (FOX)
//   12      4     FOX: offset of the field inside the record; dBASE: zero
//   16      1     length in bytes
//   17      1     decimals (N, F, and 4 for Y)
//   18      14    reserved, zero
//
// Record: byte 0 is ' ' for a live record and '*' for a deleted one, then the
// fields in descriptor order, each in its own fixed slot:
//
//   TYPE  SLOT                     EMPTY VALUE
//   C     text, padded with blanks blanks
//   N F   number right-aligned as  blanks
//         text, '.' before the decimals, '-' before the digits
//   D     YYYYMMDD                 8 blanks
//   L     'T' or 'F' ('Y' 'N' '?' read too)  blank
//   M     dBASE: block number as 10 right-aligned digits; FOX: 4-byte block
//         number; 0 or blanks when there is no memo
//   I     4-byte signed integer    0
//   B     8-byte IEEE double       0
//   Y     8-byte signed integer, value * 10000 (4 implied decimals)   0
//   T     4-byte Julian day number, 4-byte milliseconds since midnight   0, 0
//
// dBASE memo file (.dbt), blocks of 512 bytes:
//
//   OFFSET  SIZE  DESCRIPTION
//   0       4     next free block number
//   4       508   reserved, zero
//   512*b   ..    memo of block b: the text, then 0x1A 0x1A; it runs over as
//                 many blocks as it needs
//
// FOX memo file (.fpt), all integers big-endian:
//
//   OFFSET  SIZE  DESCRIPTION
//   0       4     next free block number
//   4       2     reserved, zero
//   6       2     block size in bytes (we write 64)
//   8       504   reserved, zero
//   size*b  4     memo of block b: type (1 text)
//   +4      4     length of the data in bytes
//   +8      ..    the data, then zero padding to the end of its last block
#pragma once

#include "platform/db/FieldDef.h"
#include "platform/runtime/Status.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zv::dbf {

// Which engine wrote the file: it fixes the memo file and the FOX types.
enum class Flavor { DBase, Fox };

constexpr uint8_t kVersionDBase = 0x03;
constexpr uint8_t kVersionDBaseMemo = 0x83;
constexpr uint8_t kVersionFox = 0x30;
constexpr uint8_t kLanguageDriver852 = 0x64;
constexpr uint8_t kFoxFlagMemo = 0x02;
constexpr uint8_t kHeaderTerminator = 0x0D;
constexpr uint8_t kEndOfFile = 0x1A;
constexpr size_t kFileHeaderSize = 32;
constexpr size_t kFieldDescriptorSize = 32;
constexpr size_t kFoxBacklinkSize = 263;
// A dBASE header's length is 16 bits wide, which leaves room for 2046 field
// descriptors; FOX files keep the 255 their readers expect.
constexpr int kMaxFieldCount = (0xFFFF - kFileHeaderSize - 1) / kFieldDescriptorSize;
constexpr int kMaxFoxFieldCount = 255;
constexpr int maxFieldCount(Flavor flavor)
{
    return flavor == Flavor::Fox ? kMaxFoxFieldCount : kMaxFieldCount;
}
constexpr int kMaxRecordLength = 65535;
constexpr uint8_t kLiveFlag = ' ';
constexpr uint8_t kDeletedFlag = '*';

constexpr size_t kDbtBlockSize = 512;
constexpr size_t kFptHeaderSize = 512;
constexpr size_t kFptBlockSize = 64;

struct Date3 {
    int year = 0; // 0 when the date is empty
    int month = 0;
    int day = 0;
};

struct Header {
    Flavor flavor = Flavor::DBase;
    uint8_t version = kVersionDBase;
    Date3 lastUpdate;
    uint32_t recordCount = 0;
    uint16_t headerLength = 0;
    uint16_t recordLength = 0;
    uint8_t tableFlags = 0;
    uint8_t languageDriver = kLanguageDriver852;
    FieldList fields;
    std::vector<uint32_t> offsets; // offset of each field inside the record

    bool hasMemo() const;
    // Where record n (1-based) starts in the file.
    uint64_t recordOffset(uint32_t recno) const { return headerLength + uint64_t(recno - 1) * recordLength; }
};

// Checks a layout and computes the header and record lengths and offsets for
// a new file of the given flavour. `fileName` names the file in messages.
Result<Header> makeHeader(const FieldList &fields, Flavor flavor, std::string_view fileName);

// The first 32 bytes tell how long the whole header is.
Result<uint16_t> headerLengthFrom(std::span<const uint8_t> first32, std::string_view fileName);

// Decodes the complete header (`bytes` holds at least headerLength bytes) and
// checks it against the file size: the records must fill the file exactly,
// with at most the end-of-file byte after them.
Result<Header> parseHeader(std::span<const uint8_t> bytes, uint64_t fileSize, std::string_view fileName);

// The full header image to write at offset 0.
std::vector<uint8_t> encodeHeader(const Header &header);
// Only the first 8 bytes (version, date, count): what changes on append.
void encodeHeaderPrefix(const Header &header, uint8_t out[8]);

// A blank record: live flag, blank text slots, zero binary slots.
void blankRecord(const Header &header, uint8_t *out);

// ---- Field slots. `slot` points at the field's bytes inside a record. ----

// Numbers are exact decimals: mantissa * 10^-scale.
struct Number {
    int64_t mantissa = 0;
    int scale = 0;
};

// Parses the text of an N/F slot; blanks read as zero. Anything that is not
// a number reads as zero too (`ok` false), as the old engines do.
Number parseNumeric(const uint8_t *slot, int length, int decimals, bool *ok = nullptr);
// Writes a number right-aligned with exactly `decimals` decimals (rounding
// half away from zero). False when it does not fit: the slot is unchanged.
bool formatNumeric(Number value, uint8_t *slot, int length, int decimals);

Date3 parseDate(const uint8_t *slot);
void formatDate(Date3 date, uint8_t *slot);

int32_t getInt32(const uint8_t *p);
int64_t getInt64(const uint8_t *p);
double getDouble(const uint8_t *p);
void putInt32(uint8_t *p, int32_t v);
void putInt64(uint8_t *p, int64_t v);
void putDouble(uint8_t *p, double v);
uint32_t getBigEndian32(const uint8_t *p);
void putBigEndian32(uint8_t *p, uint32_t v);

// Julian day number of a calendar date and back (for FOX date-times).
int32_t julianDay(Date3 date);
Date3 fromJulianDay(int32_t jd);

// Block number held by an M slot; 0 when empty. `ok` false when the slot
// holds something other than a number.
uint32_t memoBlock(const uint8_t *slot, int length, bool *ok = nullptr);
void putMemoBlock(uint8_t *slot, int length, uint32_t block);

} // namespace zv::dbf
