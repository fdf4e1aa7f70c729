// Table and memo files built byte by byte, as the formats lay them out, for
// fixtures of layouts other xBase programs write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zv::test {

inline void putLe(std::string &s, size_t at, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s[at + size_t(i)] = char(uint8_t(v >> (8 * i)));
}

inline void putBe(std::string &s, size_t at, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s[at + size_t(i)] = char(uint8_t(v >> (8 * (bytes - 1 - i))));
}

inline std::string le32(uint32_t v)
{
    std::string s(4, '\0');
    putLe(s, 0, v, 4);
    return s;
}

// A numeric field's text as tables hold it: blanks before it to the field's width.
inline std::string rightAligned(const std::string &text, size_t width)
{
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

struct FieldSpec {
    std::string name; // bytes as stored
    char type;
    int length;
    int decimals = 0;
    uint8_t flags = 0; // FOX field flags
};

class DbfBuilder {
public:
    explicit DbfBuilder(uint8_t version) : m_version(version) {}

    DbfBuilder &driver(uint8_t languageDriver)
    {
        m_driver = languageDriver;
        return *this;
    }
    DbfBuilder &field(FieldSpec f)
    {
        m_fields.push_back(std::move(f));
        return *this;
    }
    // One record's bytes after the deleted flag, fields in order, each padded
    // (or cut) to its length; `deleted` sets the flag.
    DbfBuilder &record(const std::vector<std::string> &values, bool deleted = false)
    {
        std::string r(1, deleted ? '*' : ' ');
        for (size_t i = 0; i < m_fields.size(); ++i) {
            std::string v = i < values.size() ? values[i] : std::string();
            v.resize(size_t(m_fields[i].length), isBinary(m_fields[i]) ? '\0' : ' ');
            r += v;
        }
        m_records.push_back(r);
        return *this;
    }
    // The count written in the header, when it differs from the records.
    DbfBuilder &count(uint32_t n)
    {
        m_count = int64_t(n);
        return *this;
    }
    // What follows the records (the default is one end mark).
    DbfBuilder &tail(std::string bytes)
    {
        m_tail = std::move(bytes);
        return *this;
    }
    // How the descriptors end: "\r" (the default), "\0", or "" for none.
    DbfBuilder &terminator(std::string t)
    {
        m_terminator = std::move(t);
        return *this;
    }
    // Bytes between the terminator and the first record (FOX's backlink).
    DbfBuilder &afterDescriptors(size_t n)
    {
        m_after = n;
        return *this;
    }
    DbfBuilder &headerByte(size_t at, uint8_t value)
    {
        m_headerBytes.emplace_back(at, value);
        return *this;
    }

    std::string build() const
    {
        size_t headerLength = 32 + 32 * m_fields.size() + m_terminator.size() + m_after;
        size_t recordLength = 1;
        for (const FieldSpec &f : m_fields)
            recordLength += size_t(f.length);
        std::string h(32, '\0');
        h[0] = char(m_version);
        h[1] = char(124), h[2] = 5, h[3] = 17; // 2024-05-17
        putLe(h, 4, uint32_t(m_count >= 0 ? m_count : int64_t(m_records.size())), 4);
        putLe(h, 8, uint32_t(headerLength), 2);
        putLe(h, 10, uint32_t(recordLength), 2);
        h[29] = char(m_driver);
        for (auto [at, value] : m_headerBytes)
            h[at] = char(value);
        size_t offset = 1;
        for (const FieldSpec &f : m_fields) {
            std::string d(32, '\0');
            d.replace(0, std::min<size_t>(f.name.size(), 11), f.name.substr(0, 11));
            d[11] = f.type;
            putLe(d, 12, uint32_t(offset), 4);
            d[16] = char(uint8_t(f.length));
            d[17] = char(uint8_t(f.type == 'C' ? f.length >> 8 : f.decimals));
            d[18] = char(f.flags);
            h += d;
            offset += size_t(f.length);
        }
        h += m_terminator;
        h.append(m_after, '\0');
        for (const std::string &r : m_records)
            h += r;
        return h + m_tail;
    }

private:
    static bool isBinary(const FieldSpec &f)
    {
        return std::string("IBYT0W").find(f.type) != std::string::npos || (f.type == 'M' && f.length == 4);
    }

    uint8_t m_version;
    uint8_t m_driver = 0;
    std::vector<FieldSpec> m_fields;
    std::vector<std::string> m_records;
    int64_t m_count = -1;
    std::string m_tail = "\x1A";
    std::string m_terminator = "\r";
    size_t m_after = 0;
    std::vector<std::pair<size_t, uint8_t>> m_headerBytes;
};

// A dBASE 7 table: a 68-byte header, 48-byte field descriptors with 32-byte
// names; fields are {name, type, length, decimals}.
inline std::string dBase7(uint8_t version, const std::vector<FieldSpec> &fields,
                          const std::vector<std::vector<std::string>> &records)
{
    size_t recordLength = 1;
    for (const FieldSpec &f : fields)
        recordLength += size_t(f.length);
    std::string out(68, '\0');
    out[0] = char(version);
    out[1] = char(125), out[2] = 3, out[3] = 15;
    putLe(out, 4, uint32_t(records.size()), 4);
    putLe(out, 8, uint32_t(68 + 48 * fields.size() + 1), 2);
    putLe(out, 10, uint32_t(recordLength), 2);
    out[29] = char(0x64);
    for (const FieldSpec &f : fields) {
        std::string d(48, '\0');
        d.replace(0, f.name.size(), f.name);
        d[32] = f.type;
        d[33] = char(f.length);
        d[34] = char(f.decimals);
        out += d;
    }
    out += '\r';
    for (const std::vector<std::string> &values : records) {
        out += ' ';
        for (size_t i = 0; i < fields.size(); ++i) {
            std::string v = values[i];
            v.resize(size_t(fields[i].length), ' ');
            out += v;
        }
    }
    return out + '\x1A';
}

// dBASE III memo file: a 512-byte header, then each memo's bytes from the
// block given (the caller writes the end marks it wants).
struct Dbt3Builder {
    std::string bytes = std::string(512, '\0');
    Dbt3Builder &at(uint32_t block, const std::string &data)
    {
        size_t from = size_t(block) * 512;
        if (bytes.size() < from + data.size())
            bytes.resize(from + data.size(), '\0');
        bytes.replace(from, data.size(), data);
        return *this;
    }
    std::string build(uint32_t nextFree) const
    {
        std::string out = bytes;
        out.resize((out.size() + 511) / 512 * 512, '\0');
        putLe(out, 0, nextFree, 4);
        return out;
    }
};

// dBASE IV memo file: header with the block size at offset 20; each memo
// FF FF 08 00, its length with these 8 bytes, the text.
struct Dbt4Builder {
    uint32_t blockSize = 512;
    std::string bytes;
    explicit Dbt4Builder(uint32_t size = 512) : blockSize(size), bytes(size, '\0') {}
    Dbt4Builder &memo(uint32_t block, const std::string &text)
    {
        std::string data = std::string("\xFF\xFF\x08\x00", 4) + le32(uint32_t(text.size() + 8)) + text;
        size_t from = size_t(block) * blockSize;
        if (bytes.size() < from + data.size())
            bytes.resize(from + data.size(), '\0');
        bytes.replace(from, data.size(), data);
        return *this;
    }
    std::string build(const std::string &tableName) const
    {
        std::string out = bytes;
        out.resize((out.size() + blockSize - 1) / blockSize * blockSize, '\0');
        putLe(out, 0, uint32_t(out.size() / blockSize), 4);
        out.replace(8, std::min<size_t>(tableName.size(), 8), tableName.substr(0, 8));
        putLe(out, 20, blockSize, 2);
        return out;
    }
};

// FOX memo file: big-endian header and block headers (type, length).
struct FptBuilder {
    uint32_t blockSize = 64;
    std::string bytes = std::string(512, '\0');
    explicit FptBuilder(uint32_t size = 64) : blockSize(size) {}
    FptBuilder &memo(uint32_t block, const std::string &data, uint32_t type = 1)
    {
        std::string head(8, '\0');
        putBe(head, 0, type, 4);
        putBe(head, 4, uint32_t(data.size()), 4);
        size_t from = size_t(block) * blockSize;
        if (bytes.size() < from + 8 + data.size())
            bytes.resize(from + 8 + data.size(), '\0');
        bytes.replace(from, 8 + data.size(), head + data);
        return *this;
    }
    std::string build() const
    {
        std::string out = bytes;
        out.resize((out.size() + blockSize - 1) / blockSize * blockSize, '\0');
        putBe(out, 0, uint32_t(out.size() / blockSize), 4);
        putBe(out, 6, blockSize, 2);
        return out;
    }
};

} // namespace zv::test
