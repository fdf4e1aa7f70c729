// The on-disk layout of table files (.dbf) and their memo files (.dbt,
// .fpt), and the byte-level codec of headers, field slots and memo blocks.
// Every integer is little-endian unless the text says big-endian. Files we
// create are dBASE III (0x03/0x83 with a .dbt) or FOX (0x30 with a .fpt), in
// code page 852, and must open in common DBF tools: changing any offset or
// constant below breaks files already stored at our users. Tables other
// xBase programs wrote are read in every layout listed here; they are
// written only where we write their layout exactly (Header::readOnlyReason).
//
// Table file (.dbf): a header, then fixed-length records, then usually an
// end-of-file byte 0x1A. Bytes after the last counted record (an end mark,
// zero fill, stale bytes some writers leave, a record appended but not yet
// counted) are no records: reads ignore them, and nothing is written over
// them while they hold more than the end mark and zero fill (Tail).
//
//   OFFSET  SIZE  DESCRIPTION
//   0       1     version:
//                   0x03 dBASE III/IV/V without memo     0x83 dBASE III with a .dbt
//                   0x8B dBASE IV/V with a dBASE IV .dbt 0xF5 FoxPro 2.x with a .fpt
//                   0x30 FOX (memo or not, see byte 28)  0x31, 0x32 FOX with
//                   autoincrement or V/Q fields; 0x43 0x63 0x7B 0xCB 0xFB and
//                   dBASE 7's 0x04 0x8C read only; 0x02 0xE5 are layouts we
//                   do not read
//   1       3     last update: year - 1900, month, day
//   4       4     record count
//   8       2     header length: 32 + 32 * fields + 1 (+ 263 for FOX); some
//                 writers leave 0, and the descriptors' terminator ends it
//   10      2     record length: 1 (deleted flag) + the sum of field lengths
//                 (where another writer's differs, the file's size tells
//                 which holds, and the table is read, not written)
//   12      3     reserved, zero
//   15      1     dBASE IV: 1 when the table is encrypted (we do not read those)
//   16      12    reserved, zero
//   28      1     table flags (FOX): 0x02 the table has a memo file
//   29      1     language driver: the code page, 0x64 for 852 (languageDriverPage);
//                 a "<name>.cpg" text file beside the table takes precedence
//   30      2     reserved, zero
//   32      32*n  field descriptors, below
//   ..      1     0x0D, end of the descriptors (some writers end them with
//                 0x00 or not at all: the header length then ends them)
//   ..      263   FOX only: backlink to a database container, zero
//
// Field descriptor (32 bytes):
//
//   OFFSET  SIZE  DESCRIPTION
//   0       11    name, NUL padded, in the table's code page
//   11      1     type letter: C N F D L M (both), I B Y T V Q W G P (FOX),
//                 '0' FOX's hidden null flags; dBASE 7 (48-byte
//                 descriptors, the letter at 32): also I + O @
//   12      4     FOX: offset of the field inside the record; dBASE: zero
//   16      1     length in bytes; C fields keep the high byte of a length
//                 over 255 in the decimals byte (a field of length 0 reads
//                 as an empty text; a D, L or memo field longer than its
//                 type's reads its first bytes; such tables are not written)
//   17      1     decimals (N, F, and 4 for Y)
//   18      1     FOX field flags: 0x01 hidden system field, 0x02 may hold
//                 null, 0x04 binary (no code page), 0x0C autoincrement
//   19      13    reserved, zero
//
// Record: byte 0 is ' ' for a live record and '*' for a deleted one (any
// other byte, 0x00 among them, reads as live), then the fields in
// descriptor order, each in its own fixed slot:
//
//   TYPE  SLOT                     EMPTY VALUE
//   C     text, padded with blanks blanks (zero bytes, which writers in C
//         leave, read as blanks)
//   N F   number as text: right-aligned, '.' before the decimals, '-' before
//         the digits; other writers also leave exponents ("1.3945E+02"),
//         left-aligned digits and asterisks for a value that did not fit
//                                  blanks
//   D     YYYYMMDD                 8 blanks
//   L     'T' or 'F' ('Y' 'N' '?' read too)  blank
//   M W G P  memo block number: 4 bytes binary, or 10 ASCII digits right-
//         aligned; 0 or blanks when there is no memo
//   I     4-byte signed integer    0 (also in dBASE III tables)
//   I +   dBASE 7: 4 bytes big-endian, sign bit set from 0 up    all zero
//   O     dBASE 7: a double big-endian, sign bit set from 0 up, every bit
//         inverted below 0                                      all zero
//   @     dBASE 7: milliseconds from the day before 1 January of year 1,
//         a double big-endian                                   all zero
//   B     FOX: 8-byte IEEE double  0 (dBASE: a 10-byte binary memo pointer)
//   Y     8-byte signed integer, value * 10000 (4 implied decimals)   0
//   T     4-byte Julian day number, 4-byte milliseconds since midnight   0, 0
//   V Q   text or bytes; when the field's varlength null flag is set, the
//         slot's last byte holds the value's length
//   0     null flags: for each V/Q field one varlength bit, then for each
//         field that may hold null one null bit, in field order, from the
//         lowest bit of the first byte on
//
// dBASE III memo file (.dbt), blocks of 512 bytes:
//
//   OFFSET  SIZE  DESCRIPTION
//   0       4     next free block number
//   4       508   reserved (other writers leave anything here)
//   512*b   ..    memo of block b: the text, then 0x1A 0x1A (other writers: one
//                 0x1A); it runs over as many blocks as it needs
//
// dBASE IV memo file (.dbt):
//
//   OFFSET  SIZE  DESCRIPTION
//   0       4     next free block number
//   4       4     reserved, zero
//   8       8     the table's file name without extension
//   16      4     reserved, zero
//   20      2     block size in bytes (512 unless set otherwise)
//   22      ..    reserved, zero, up to the first block
//   size*b  4     memo of block b: FF FF 08 00
//   +4      4     length of the memo including these 8 bytes
//   +8      ..    the text, then padding to the end of its last block
//
// FOX memo file (.fpt), all integers big-endian:
//
//   OFFSET  SIZE  DESCRIPTION
//   0       4     next free block number
//   4       2     reserved, zero
//   6       2     block size in bytes (we write 64)
//   8       504   reserved, zero
//   size*b  4     memo of block b: type (1 text, 0 picture, 2 object)
//   +4      4     length of the data in bytes
//   +8      ..    the data, then zero padding to the end of its last block
#pragma once

#include "platform/db/FieldDef.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Decimal.h"
#include "platform/runtime/Status.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zv::dbf {

// Which engine wrote the file: it fixes the memo file and the FOX types.
enum class Flavor { DBase, Fox };
// The memo file's own layout.
enum class MemoKind { None, DBase3, DBase4, Fox };

constexpr uint8_t kVersionDBase = 0x03;
constexpr uint8_t kVersionDBaseMemo = 0x83;
constexpr uint8_t kVersionDBase4Memo = 0x8B;
constexpr uint8_t kVersionFox = 0x30;
constexpr uint8_t kLanguageDriver852 = 0x64;
constexpr uint8_t kFoxFlagMemo = 0x02;
constexpr uint8_t kHeaderTerminator = 0x0D;
constexpr uint8_t kLanguageDriverAnsi = 0x57; // the Windows page of the writer's computer
constexpr uint8_t kLineFeed = 0x0A;           // ends the field list in some writers' files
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

// FOX field flags (descriptor byte 18).
constexpr uint8_t kFieldSystem = 0x01;
constexpr uint8_t kFieldNullable = 0x02;
constexpr uint8_t kFieldBinary = 0x04;
constexpr uint8_t kFieldAutoIncrement = 0x08;

struct Date3 {
    int year = 0; // 0 when the date is empty
    int month = 0;
    int day = 0;
};

// What a field's descriptor adds to its FieldDef.
struct FieldExtra {
    uint8_t flags = 0;     // FOX field flags
    int nullBit = -1;      // its bit in the null flags, -1 when it cannot be null
    int varLengthBit = -1; // V and Q: the bit telling that the last byte holds the length
    // dBASE 7's I, + (Integer), O (Binary) and @ (DateTime), stored as that
    // layout stores them (integerOf, doubleOf, dateTimeOf).
    bool dBase7 = false;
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
    CodePage codePage = CodePage::Cp852;
    MemoKind memoKind = MemoKind::None;
    FieldList fields;              // the visible fields, in record order
    std::vector<uint32_t> offsets; // offset of each field inside the record
    std::vector<FieldExtra> extra; // per field
    uint32_t nullFlagsOffset = 0;  // FOX's hidden null flags; 0 when the table has none
    int nullFlagsLength = 0;
    // Why we do not write this table (a layout we read but do not write
    // exactly); empty when we do.
    std::string readOnlyReason;

    bool hasMemo() const { return memoKind != MemoKind::None; }
    // Where record n (1-based) starts in the file.
    uint64_t recordOffset(uint32_t recno) const { return headerLength + uint64_t(recno - 1) * recordLength; }
    // Where the counted records end.
    uint64_t dataEnd() const { return headerLength + uint64_t(recordCount) * recordLength; }
};

// Checks a layout and computes the header and record lengths and offsets for
// a new file of the given flavour. `fileName` names the file in messages.
Result<Header> makeHeader(const FieldList &fields, Flavor flavor, std::string_view fileName);

// The first 32 bytes tell how long the whole header is.
Result<uint16_t> headerLengthFrom(std::span<const uint8_t> first32, std::string_view fileName);

// What headerLengthFrom() gives for a header that says its length is 0: the
// descriptors' terminator then ends it, and the caller hands parseHeader()
// the file's first kLongestHeader bytes (or all of a shorter file).
constexpr size_t kLongestHeader = 0xFFFF + kFoxBacklinkSize;

// Decodes the complete header (`bytes` holds at least headerLength bytes) and
// checks it against the file size. Damage is Corruption; a layout we do not
// read (another version, encryption, an unknown field type) is NotSupported.
// `codePage`, when given, overrides the language driver (a .cpg file).
// With `countMayExceedFile` a record count larger than the file holds is
// left as stored (for a repair that counts the whole records anew).
Result<Header> parseHeader(std::span<const uint8_t> bytes, uint64_t fileSize, std::string_view fileName,
                           std::optional<CodePage> codePage = std::nullopt, bool countMayExceedFile = false);

// The code page a language driver byte names; 0 (not set) is our 852.
// Nothing for a driver we do not know.
std::optional<CodePage> languageDriverPage(uint8_t driver);

// The full header image to write at offset 0.
std::vector<uint8_t> encodeHeader(const Header &header);
// The 3 bytes of the last-update date at offset 1.
void encodeDate(Date3 date, uint8_t out[3]);
// The record count at offset 4.
void encodeCount(uint32_t count, uint8_t out[4]);
uint32_t decodeCount(const uint8_t in[4]);

// Of the records in `records` (whole ones of `header`), the first text
// field whose bytes read in code page 852 as box-drawing characters more
// than once: text of another page (a Big5 table read as 852). -1 when none.
int fieldWithForeignText(const Header &header, std::span<const uint8_t> records);
// Whether a text field of the records in `records` holds a zero byte.
bool textHoldsZero(const Header &header, std::span<const uint8_t> records);

// A blank record: live flag, blank text slots, zero binary slots.
void blankRecord(const Header &header, uint8_t *out);

// What follows the counted records. Whole records (starting with a live or
// deleted flag) come first: an append cut short before its count was
// written. A shorter rest that starts like a record is a record cut in
// half; anything else is the end mark with zero fill, or bytes that are
// neither (another program's data, stale bytes, a write cut short), which
// no write may touch until the repair has dealt with them.
struct Tail {
    uint32_t wholeRecords = 0;     // uncounted whole records
    uint64_t partialBytes = 0;     // a record cut short after them
    bool partialHoldsData = false; // something but blanks and zero bytes after its flag
    uint64_t otherBytes = 0;       // end mark and whatever follows it
    bool otherHoldsData = false;   // a byte that is neither the end mark nor zero fill
    bool otherHoldsText = false;   // a printable character among them
    bool holdsData() const { return partialHoldsData || otherHoldsData; }
};
Tail describeTail(const Header &header, std::span<const uint8_t> after);
// The same for a tail of which only the first `after` bytes were read: the
// rest counts as data.
Tail describeTail(const Header &header, std::span<const uint8_t> after, uint64_t unread);
// Bytes as a person reads them in a message: printable ASCII as it is, the
// rest as <hex>; at most `most` of them, then "...".
std::string shownBytes(std::span<const uint8_t> bytes, size_t most = 40);
// Whether a record holds nothing: every field blank (spaces or zero bytes),
// whatever its deletion flag and null flags say.
bool isBlankRecord(const Header &header, const uint8_t *record);

// ---- Field slots. `slot` points at the field's bytes inside a record. ----

// Numbers of index keys: mantissa * 10^-scale.
struct Number {
    int64_t mantissa = 0;
    int scale = 0;
};

// Parses the text of an N/F slot for an index key; blanks read as zero. Any
// other form reads as zero too (`ok` false).
Number parseNumeric(const uint8_t *slot, int length, int decimals, bool *ok = nullptr);
// Writes a number right-aligned with exactly `decimals` decimals (rounding
// half away from zero). False when it does not fit: the slot is unchanged.
bool formatNumeric(Number value, uint8_t *slot, int length, int decimals);

// What an N/F slot holds, as xBase writers leave it: plain, signed, with
// more or fewer decimals than declared, left-aligned, with an exponent, or
// with a long mantissa.
enum class NumericState {
    Blank,    // blanks: zero, as the old engines read it
    Value,    // a number
    Overflow, // asterisks: the writer's value did not fit
    Junk,     // no number at all
    TooLarge, // a number beyond what a decimal holds
};
// Sets `value` (with at least the field's decimals) for Blank and Value.
NumericState readNumeric(const uint8_t *slot, int length, int decimals, Decimal &value);
constexpr bool hasValue(NumericState state)
{
    return state == NumericState::Blank || state == NumericState::Value;
}
// hasValue(readNumeric(...)), without making the value: for checking many.
bool holdsNumberOrBlanks(const uint8_t *slot, int length, int decimals);

// "YYYYMMDD" of a real day, each field in range; anything else is no date
// (year 0).
[[gnu::always_inline]] inline Date3 parseDate(const uint8_t *s)
{
    // All eight bytes digits: the high nibbles 3 and the low ones below 10
    // (adding 6 to a low nibble of 10 or more carries into the high one).
    uint64_t word;
    std::memcpy(&word, s, 8);
    constexpr uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0ull, kThrees = 0x3030303030303030ull;
    if ((word & kHighNibbles) != kThrees || ((word + 0x0606060606060606ull) & kHighNibbles) != kThrees)
        return {};
    // The digits' values, joined in pairs (century, year, month, day in the
    // low bytes of four 16-bit lanes): one multiplication for all of them.
    const uint64_t digits = word & 0x0F0F0F0F0F0F0F0Full;
    const uint64_t pairs = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FFull;
    Date3 d{int(pairs & 0xFF) * 100 + int(pairs >> 16 & 0xFF), int(pairs >> 32 & 0xFF), int(pairs >> 48)};
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.year == 0)
        return {};
    return d;
}

void formatDate(Date3 date, uint8_t *slot);

// The binary slots as their layout stores them: I (little-endian; dBASE 7's
// I and +: big-endian with the sign bit set for numbers from 0 up), B (an
// IEEE double; dBASE 7's O: big-endian, the sign bit set for numbers from 0
// up and every bit inverted for negative ones), T (Julian day and
// milliseconds; dBASE 7's @: a big-endian double of milliseconds from the
// start of the day before 1 January of year 1).
int32_t integerOf(const uint8_t *slot, const FieldExtra &extra);
double doubleOf(const uint8_t *slot, const FieldExtra &extra);
void dateTimeOf(const uint8_t *slot, const FieldExtra &extra, Date3 &date, int32_t &milliseconds);
// dBASE 7 leaves a binary slot that holds no value all zero bytes.
bool isEmptyDBase7Slot(const uint8_t *slot, int length, const FieldExtra &extra);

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

// Whether a field's slot is a block number into the memo file.
bool isMemoType(FieldType type);
// Block number held by a memo slot; 0 when empty. `ok` false when the slot
// holds something other than a number.
uint32_t memoBlock(const uint8_t *slot, int length, bool *ok = nullptr);
void putMemoBlock(uint8_t *slot, int length, uint32_t block);

// A text that is valid UTF-8 whatever `bytes` holds (for messages).
std::string printable(std::string_view bytes);

// The user's words for damage that the table and memo files share; the
// file's name goes before them.
std::string damaged(std::string_view why); // "plik jest uszkodzony: <why>"
std::string shorterThanHeader();           // the file ends before its header does
std::string recordCountMismatch(uint32_t count, uint64_t fileSize);
std::string endsInsideRecord(uint32_t recno);

} // namespace zv::dbf
