#include "platform/db/DbfFormat.h"

#include <cmath>
#include <cstring>

namespace zv::dbf {

namespace {

std::string where(std::string_view fileName)
{
    return std::string(fileName) + ": ";
}

bool isFoxType(FieldType type)
{
    return type == FieldType::Integer || type == FieldType::Binary || type == FieldType::Currency ||
           type == FieldType::DateTime;
}

bool isKnownType(char c)
{
    switch (c) {
    case 'C':
    case 'N':
    case 'F':
    case 'D':
    case 'L':
    case 'M':
    case 'I':
    case 'B':
    case 'Y':
    case 'T': return true;
    default: return false;
    }
}

// Fixed slot lengths; 0 where the layout chooses.
int fixedLength(FieldType type, Flavor flavor)
{
    switch (type) {
    case FieldType::Date: return 8;
    case FieldType::Logical: return 1;
    case FieldType::Memo: return flavor == Flavor::Fox ? 4 : 10;
    case FieldType::Integer: return 4;
    case FieldType::Binary:
    case FieldType::Currency:
    case FieldType::DateTime: return 8;
    default: return 0;
    }
}

// Checks one field; empty text when it is sound.
std::string checkField(const FieldDef &f, Flavor flavor, bool reading)
{
    if (f.name.empty() || f.name.size() > 10)
        return "field name '" + f.name + "' must have 1 to 10 characters";
    for (char c : f.name) {
        bool ok =
            (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || (reading && c >= 'a' && c <= 'z');
        if (!ok)
            return "field name '" + f.name + "' holds a character other than A-Z, 0-9 and _";
    }
    if (!isKnownType(static_cast<char>(f.type)))
        return "field '" + f.name + "' has an unknown type";
    if (isFoxType(f.type) && flavor != Flavor::Fox)
        return "field '" + f.name + "' has a type only FOX tables hold";
    int fixed = fixedLength(f.type, flavor);
    // dBASE tables written elsewhere sometimes keep 4-byte memo slots; read them.
    bool memoAlt = reading && f.type == FieldType::Memo && f.length == 4;
    if (fixed && f.length != fixed && !memoAlt)
        return "field '" + f.name + "' of type " + char(f.type) + " has length " + std::to_string(f.length) +
               " instead of " + std::to_string(fixed);
    if (f.length < 1 || f.length > 254)
        return "field '" + f.name + "' has length " + std::to_string(f.length);
    if (f.type == FieldType::Numeric || f.type == FieldType::Float) {
        if (f.length > 20)
            return "field '" + f.name + "' is longer than 20 digits";
        if (f.decimals < 0 || (f.decimals > 0 && f.decimals > f.length - 2))
            return "field '" + f.name + "' has " + std::to_string(f.decimals) + " decimals for length " +
                   std::to_string(f.length);
    } else if (f.type == FieldType::Currency) {
        if (f.decimals != 4 && !(reading && f.decimals == 0))
            return "field '" + f.name + "' of type Y must have 4 decimals";
    } else if (f.decimals != 0 && !reading) {
        return "field '" + f.name + "' of type " + char(f.type) + " cannot have decimals";
    }
    return {};
}

uint16_t get16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t get32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void put16(uint8_t *p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void put32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

} // namespace

bool Header::hasMemo() const
{
    for (const FieldDef &f : fields)
        if (f.type == FieldType::Memo)
            return true;
    return false;
}

Result<Header> makeHeader(const FieldList &fields, Flavor flavor, std::string_view fileName)
{
    if (fields.empty())
        return Status::invalidArgument(where(fileName) + "a table needs at least one field");
    if (fields.size() > size_t(maxFieldCount(flavor)))
        return Status::invalidArgument(where(fileName) + "more than " +
                                       std::to_string(maxFieldCount(flavor)) + " fields");
    Header h;
    h.flavor = flavor;
    h.fields = fields;
    uint32_t offset = 1;
    for (size_t i = 0; i < fields.size(); ++i) {
        FieldDef &f = h.fields[i];
        if (f.type == FieldType::Currency && f.decimals == 0)
            f.decimals = 4;
        if (int fixed = fixedLength(f.type, flavor); fixed && f.length == 0)
            f.length = fixed;
        if (std::string err = checkField(f, flavor, false); !err.empty())
            return Status::invalidArgument(where(fileName) + err);
        for (size_t j = 0; j < i; ++j)
            if (h.fields[j].name == f.name)
                return Status::invalidArgument(where(fileName) + "field '" + f.name + "' appears twice");
        h.offsets.push_back(offset);
        offset += uint32_t(f.length);
    }
    if (offset > uint32_t(kMaxRecordLength))
        return Status::invalidArgument(where(fileName) + "record longer than 65535 bytes");
    h.recordLength = uint16_t(offset);
    size_t headerLength = kFileHeaderSize + kFieldDescriptorSize * fields.size() + 1;
    if (flavor == Flavor::Fox)
        headerLength += kFoxBacklinkSize;
    h.headerLength = uint16_t(headerLength);
    bool memo = h.hasMemo();
    if (flavor == Flavor::Fox) {
        h.version = kVersionFox;
        h.tableFlags = memo ? kFoxFlagMemo : 0;
    } else {
        h.version = memo ? kVersionDBaseMemo : kVersionDBase;
    }
    h.languageDriver = kLanguageDriver852;
    return h;
}

Result<uint16_t> headerLengthFrom(std::span<const uint8_t> first32, std::string_view fileName)
{
    if (first32.size() < kFileHeaderSize)
        return Status::corruption(where(fileName) + "file shorter than a table header (" +
                                  std::to_string(first32.size()) + " bytes)");
    uint16_t len = get16(first32.data() + 8);
    if (len < kFileHeaderSize + kFieldDescriptorSize + 1)
        return Status::corruption(where(fileName) + "header length " + std::to_string(len) + " is too short");
    return len;
}

Result<Header> parseHeader(std::span<const uint8_t> bytes, uint64_t fileSize, std::string_view fileName)
{
    auto lenOr = headerLengthFrom(bytes, fileName);
    if (!lenOr)
        return lenOr.status();
    const uint8_t *p = bytes.data();
    Header h;
    h.version = p[0];
    switch (h.version) {
    case 0x03:
    case 0x83:
    case 0x8B: h.flavor = Flavor::DBase; break;
    case 0x30:
    case 0x31:
    case 0x32:
    case 0xF5: h.flavor = Flavor::Fox; break;
    default: {
        char buf[8];
        std::snprintf(buf, sizeof buf, "0x%02X", p[0]);
        return Status::corruption(where(fileName) + "unknown table version byte " + buf);
    }
    }
    h.headerLength = *lenOr;
    if (bytes.size() < h.headerLength || fileSize < h.headerLength)
        return Status::corruption(where(fileName) + "file ends inside the header (header length " +
                                  std::to_string(h.headerLength) + ", file size " + std::to_string(fileSize) +
                                  ")");
    h.lastUpdate = {p[1] ? 1900 + p[1] : 0, p[2], p[3]};
    h.recordCount = get32(p + 4);
    h.recordLength = get16(p + 10);
    h.tableFlags = p[28];
    h.languageDriver = p[29];

    uint32_t offset = 1;
    size_t pos = kFileHeaderSize;
    bool terminated = false;
    while (pos < h.headerLength) {
        if (p[pos] == kHeaderTerminator) {
            terminated = true;
            break;
        }
        if (pos + kFieldDescriptorSize > h.headerLength)
            break;
        const uint8_t *d = p + pos;
        FieldDef f;
        size_t n = 0;
        while (n < 11 && d[n] != 0)
            ++n;
        f.name.assign(reinterpret_cast<const char *>(d), n);
        while (!f.name.empty() && f.name.back() == ' ')
            f.name.pop_back();
        for (char &c : f.name)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        f.type = static_cast<FieldType>(d[11]);
        f.length = d[16];
        f.decimals = d[17];
        int index = int(h.fields.size()) + 1;
        if (std::string err = checkField(f, h.flavor, true); !err.empty())
            return Status::corruption(where(fileName) + "field " + std::to_string(index) + ": " + err);
        h.fields.push_back(f);
        h.offsets.push_back(offset);
        offset += uint32_t(f.length);
        pos += kFieldDescriptorSize;
        if (h.fields.size() > size_t(maxFieldCount(h.flavor)))
            break;
    }
    if (!terminated)
        return Status::corruption(where(fileName) + "field descriptors are not terminated inside the header");
    if (h.fields.empty())
        return Status::corruption(where(fileName) + "the table has no fields");
    if (offset != h.recordLength)
        return Status::corruption(where(fileName) + "record length " + std::to_string(h.recordLength) +
                                  " disagrees with the fields' total " + std::to_string(offset));
    uint64_t dataEnd = h.headerLength + uint64_t(h.recordCount) * h.recordLength;
    if (fileSize != dataEnd && fileSize != dataEnd + 1)
        return Status::corruption(where(fileName) + "record count " + std::to_string(h.recordCount) +
                                  " disagrees with the file size " + std::to_string(fileSize) +
                                  " (expected " + std::to_string(dataEnd) + " bytes)");
    if (fileSize == dataEnd + 1) {
        // The byte after the records may only be the end-of-file mark; the
        // caller checks it, since it is not part of the header image.
    }
    return h;
}

std::vector<uint8_t> encodeHeader(const Header &h)
{
    std::vector<uint8_t> out(h.headerLength, 0);
    encodeHeaderPrefix(h, out.data());
    put16(&out[8], h.headerLength);
    put16(&out[10], h.recordLength);
    out[28] = h.tableFlags;
    out[29] = h.languageDriver;
    size_t pos = kFileHeaderSize;
    for (size_t i = 0; i < h.fields.size(); ++i) {
        const FieldDef &f = h.fields[i];
        uint8_t *d = &out[pos];
        std::memcpy(d, f.name.data(), std::min<size_t>(f.name.size(), 10));
        d[11] = uint8_t(f.type);
        if (h.flavor == Flavor::Fox)
            put32(d + 12, h.offsets[i]);
        d[16] = uint8_t(f.length);
        d[17] = uint8_t(f.decimals);
        pos += kFieldDescriptorSize;
    }
    out[pos] = kHeaderTerminator;
    return out;
}

void encodeHeaderPrefix(const Header &h, uint8_t out[8])
{
    out[0] = h.version;
    out[1] = uint8_t(h.lastUpdate.year >= 1900 ? h.lastUpdate.year - 1900 : 0);
    out[2] = uint8_t(h.lastUpdate.month);
    out[3] = uint8_t(h.lastUpdate.day);
    put32(out + 4, h.recordCount);
}

void blankRecord(const Header &h, uint8_t *out)
{
    std::memset(out, ' ', h.recordLength);
    for (size_t i = 0; i < h.fields.size(); ++i) {
        const FieldDef &f = h.fields[i];
        bool binary = isFoxType(f.type) || (f.type == FieldType::Memo && f.length == 4);
        if (binary)
            std::memset(out + h.offsets[i], 0, size_t(f.length));
    }
}

Number parseNumeric(const uint8_t *s, int length, int decimals, bool *ok)
{
    Number n;
    n.scale = decimals;
    if (ok)
        *ok = true;
    int i = 0;
    while (i < length && s[i] == ' ')
        ++i;
    if (i == length)
        return n;
    bool negative = false;
    if (s[i] == '-' || s[i] == '+') {
        negative = s[i] == '-';
        ++i;
    }
    int64_t mant = 0;
    int fracDigits = 0;
    bool inFraction = false;
    bool anyDigit = false;
    bool bad = false;
    for (; i < length; ++i) {
        uint8_t c = s[i];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (inFraction) {
                if (fracDigits >= decimals)
                    continue; // more decimals than declared: dropped
                ++fracDigits;
            }
            if (mant > (INT64_MAX - 9) / 10) {
                bad = true;
                break;
            }
            mant = mant * 10 + (c - '0');
        } else if (c == '.' && !inFraction) {
            inFraction = true;
        } else if (c == ' ' || c == 0) {
            // Trailing blanks (left-aligned numbers) are tolerated.
            for (; i < length; ++i)
                if (s[i] != ' ' && s[i] != 0)
                    bad = true;
            break;
        } else {
            bad = true;
            break;
        }
    }
    if (bad || !anyDigit) {
        if (ok)
            *ok = false;
        return n;
    }
    for (; fracDigits < decimals; ++fracDigits) {
        if (mant > INT64_MAX / 10) {
            if (ok)
                *ok = false;
            return Number{0, decimals};
        }
        mant *= 10;
    }
    n.mantissa = negative ? -mant : mant;
    return n;
}

bool formatNumeric(Number value, uint8_t *slot, int length, int decimals)
{
    // Bring the mantissa to the slot's scale, rounding half away from zero.
    int64_t m = value.mantissa;
    int scale = value.scale;
    while (scale < decimals) {
        if (m > INT64_MAX / 10 || m < INT64_MIN / 10)
            return false;
        m *= 10;
        ++scale;
    }
    while (scale > decimals) {
        int64_t q = m / 10, r = m % 10;
        if (r >= 5)
            ++q;
        else if (r <= -5)
            --q;
        m = q;
        --scale;
    }
    bool negative = m < 0;
    uint64_t u = negative ? uint64_t(0) - uint64_t(m) : uint64_t(m);
    char buf[32];
    int pos = 32;
    int digits = 0;
    do {
        if (decimals > 0 && digits == decimals)
            buf[--pos] = '.';
        buf[--pos] = char('0' + u % 10);
        u /= 10;
        ++digits;
    } while (u != 0 || digits <= decimals);
    if (negative)
        buf[--pos] = '-';
    int len = 32 - pos;
    if (len > length)
        return false;
    std::memset(slot, ' ', size_t(length - len));
    std::memcpy(slot + (length - len), buf + pos, size_t(len));
    return true;
}

Date3 parseDate(const uint8_t *s)
{
    int v[8];
    for (int i = 0; i < 8; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return {};
        v[i] = s[i] - '0';
    }
    Date3 d{v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]};
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.year == 0)
        return {};
    return d;
}

void formatDate(Date3 d, uint8_t *slot)
{
    if (d.year <= 0 || d.year > 9999) {
        std::memset(slot, ' ', 8);
        return;
    }
    int y = d.year;
    slot[0] = uint8_t('0' + y / 1000);
    slot[1] = uint8_t('0' + y / 100 % 10);
    slot[2] = uint8_t('0' + y / 10 % 10);
    slot[3] = uint8_t('0' + y % 10);
    slot[4] = uint8_t('0' + d.month / 10);
    slot[5] = uint8_t('0' + d.month % 10);
    slot[6] = uint8_t('0' + d.day / 10);
    slot[7] = uint8_t('0' + d.day % 10);
}

int32_t getInt32(const uint8_t *p)
{
    return int32_t(get32(p));
}
int64_t getInt64(const uint8_t *p)
{
    return int64_t(uint64_t(get32(p)) | uint64_t(get32(p + 4)) << 32);
}
double getDouble(const uint8_t *p)
{
    uint64_t bits = uint64_t(getInt64(p));
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}
void putInt32(uint8_t *p, int32_t v)
{
    put32(p, uint32_t(v));
}
void putInt64(uint8_t *p, int64_t v)
{
    put32(p, uint32_t(uint64_t(v)));
    put32(p + 4, uint32_t(uint64_t(v) >> 32));
}
void putDouble(uint8_t *p, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    putInt64(p, int64_t(bits));
}
uint32_t getBigEndian32(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
void putBigEndian32(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

int32_t julianDay(Date3 d)
{
    int a = (14 - d.month) / 12;
    int y = d.year + 4800 - a;
    int m = d.month + 12 * a - 3;
    return d.day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

Date3 fromJulianDay(int32_t jd)
{
    if (jd <= 0)
        return {};
    int64_t a = int64_t(jd) + 32044;
    int64_t b = (4 * a + 3) / 146097;
    int64_t c = a - 146097 * b / 4;
    int64_t d = (4 * c + 3) / 1461;
    int64_t e = c - 1461 * d / 4;
    int64_t m = (5 * e + 2) / 153;
    Date3 r;
    r.day = int(e - (153 * m + 2) / 5 + 1);
    r.month = int(m + 3 - 12 * (m / 10));
    r.year = int(100 * b + d - 4800 + m / 10);
    if (r.year < 1 || r.year > 9999)
        return {};
    return r;
}

uint32_t memoBlock(const uint8_t *slot, int length, bool *ok)
{
    if (ok)
        *ok = true;
    if (length == 4)
        return get32(slot);
    uint64_t v = 0;
    bool any = false;
    for (int i = 0; i < length; ++i) {
        uint8_t c = slot[i];
        if (c == ' ' || c == 0)
            continue;
        if (c < '0' || c > '9' || v > 0xFFFFFFFFu / 10) {
            if (ok)
                *ok = false;
            return 0;
        }
        v = v * 10 + (c - '0');
        any = true;
    }
    return any && v <= 0xFFFFFFFFu ? uint32_t(v) : 0;
}

void putMemoBlock(uint8_t *slot, int length, uint32_t block)
{
    if (length == 4) {
        put32(slot, block);
        return;
    }
    std::memset(slot, ' ', size_t(length));
    if (block == 0)
        return;
    for (int i = length - 1; i >= 0 && block; --i) {
        slot[i] = uint8_t('0' + block % 10);
        block /= 10;
    }
}

} // namespace zv::dbf
