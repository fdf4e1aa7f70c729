#include "platform/db/DbfFormat.h"

#include "platform/db/FieldSlot.h"

#include <array>
#include <cmath>
#include <cstring>

namespace zv::dbf {

namespace {

std::string where(std::string_view fileName)
{
    return printable(fileName) + ": ";
}

// A header with no room for a field, or whose descriptors end before one.
constexpr const char *kNoFields = "tabela nie ma żadnych pól";

std::string hexByte(uint8_t b)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", b);
    return buf;
}

bool isFoxType(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
    case FieldType::Binary:
    case FieldType::Currency:
    case FieldType::DateTime:
    case FieldType::Varchar:
    case FieldType::Varbinary:
    case FieldType::Blob:
    case FieldType::Picture: return true;
    default: return false;
    }
}

// What the version byte says about the rest of the file.
struct VersionInfo {
    bool known = false;
    Flavor flavor = Flavor::DBase;
    MemoKind memo = MemoKind::DBase3;  // for tables with memo fields
    const char *readOnly = nullptr;    // why we do not write it
    const char *unsupported = nullptr; // a layout we do not read at all
};

VersionInfo versionInfo(uint8_t version)
{
    switch (version) {
    case 0x03:
    case 0x83: return {true, Flavor::DBase, MemoKind::DBase3, nullptr, nullptr};
    case 0x8B: return {true, Flavor::DBase, MemoKind::DBase4, nullptr, nullptr};
    case 0x30:
    case 0xF5: return {true, Flavor::Fox, MemoKind::Fox, nullptr, nullptr};
    case 0x31: return {true, Flavor::Fox, MemoKind::Fox, "ma pola z automatyczną numeracją", nullptr};
    case 0x32: return {true, Flavor::Fox, MemoKind::Fox, "ma pola o zmiennej długości", nullptr};
    case 0x43:
    case 0x63: return {true, Flavor::DBase, MemoKind::DBase3, "jest tabelą SQL dBASE IV", nullptr};
    case 0x7B:
    case 0xCB: return {true, Flavor::DBase, MemoKind::DBase4, "jest tabelą SQL dBASE IV", nullptr};
    case 0xFB: return {true, Flavor::DBase, MemoKind::DBase3, "jest tabelą FoxBASE", nullptr};
    case 0x02: return {true, Flavor::DBase, MemoKind::DBase3, nullptr, "tabela FoxBASE/dBASE II"};
    case 0x04:
    case 0x8C: return {true, Flavor::DBase, MemoKind::DBase4, "jest tabelą dBASE 7", nullptr};
    case 0xE5: return {true, Flavor::DBase, MemoKind::DBase3, nullptr, "tabela z plikiem memo SMT"};
    default: return {};
    }
}

// Where the field descriptors lie: dBASE 7 has a longer header and longer
// descriptors (32-byte names), the others the classic 32-byte ones.
struct Descriptors {
    bool dBase7;
    size_t first;      // offset of the first descriptor
    size_t size;       // bytes per descriptor
    size_t nameLength; // bytes of the name
    size_t type;       // offset of the type letter
    size_t length;     // offset of the length; the decimals follow it
};

Descriptors descriptorsOf(uint8_t version)
{
    if (version == 0x04 || version == 0x8C)
        return {true, 68, 48, 32, 32, 33};
    return {false, kFileHeaderSize, kFieldDescriptorSize, 11, 11, 16};
}

// The dBASE 7 types stored as the older layouts store them (its integers,
// doubles and time stamps have letters and layouts of their own, which
// descriptorType() reads).
bool isDBase7Readable(FieldType type)
{
    switch (type) {
    case FieldType::Character:
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Date:
    case FieldType::Logical:
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::General: return true;
    default: return false;
    }
}

// The type a descriptor's letter names in a table of that flavour; nothing
// for a letter we do not read.
std::optional<FieldType> typeOf(uint8_t letter, int length, Flavor flavor)
{
    switch (letter) {
    case 'C': return FieldType::Character;
    case 'N': return FieldType::Numeric;
    case 'F': return FieldType::Float;
    case 'D': return FieldType::Date;
    case 'L': return FieldType::Logical;
    case 'M': return FieldType::Memo;
    case 'G': return FieldType::General;
    case 'B':
        // dBASE V keeps binary memos in 'B' slots of 10 bytes; FOX a double.
        return flavor == Flavor::DBase && length == 10 ? FieldType::Blob : FieldType::Binary;
    case 'I': return FieldType::Integer;
    case 'Y': return FieldType::Currency;
    case 'T': return FieldType::DateTime;
    case 'V': return FieldType::Varchar;
    case 'Q': return FieldType::Varbinary;
    case 'W': return FieldType::Blob;
    case 'P': return FieldType::Picture;
    default: return std::nullopt;
    }
}

// Fixed slot lengths of a new file; 0 where the layout chooses.
int fixedLength(FieldType type, Flavor flavor)
{
    switch (type) {
    case FieldType::Date: return 8;
    case FieldType::Logical: return 1;
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::General:
    case FieldType::Picture: return flavor == Flavor::Fox ? 4 : 10;
    case FieldType::Integer: return 4;
    case FieldType::Binary:
    case FieldType::Currency:
    case FieldType::DateTime: return 8;
    default: return 0;
    }
}

// The lengths a stored field may have; empty text when its length is sound.
// `oddLength` is set for a length the field is read with though its type
// has another (a date of 10 or 23 bytes reads its first 8, a logical its
// first byte, a memo pointer its digits).
std::string checkStoredLength(const FieldDef &f, bool &oddLength)
{
    auto wrong = [&](const char *expected) {
        return "pole " + f.name + " typu " + char(f.type) + " ma długość " + std::to_string(f.length) +
               " zamiast " + expected;
    };
    switch (f.type) {
    case FieldType::Date: oddLength = f.length > 8; return f.length >= 8 ? "" : wrong("8");
    case FieldType::Logical: oddLength = f.length > 1; return "";
    case FieldType::Integer: return f.length == 4 ? "" : wrong("4");
    case FieldType::Binary:
    case FieldType::Currency:
    case FieldType::DateTime: return f.length == 8 ? "" : wrong("8");
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::General:
    case FieldType::Picture: oddLength = f.length != 4 && f.length != 10; return "";
    case FieldType::Character: return "";
    default: return f.length <= 254 ? "" : wrong("od 1 do 254");
    }
}

// Checks one field of a new file; empty text when it is sound.
std::string checkNewField(const FieldDef &f, Flavor flavor)
{
    if (f.name.empty() || f.name.size() > 10)
        return "nazwa pola " + f.name + " musi mieć od 1 do 10 znaków";
    for (char c : f.name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return "nazwa pola " + f.name + " może zawierać tylko litery A-Z, cyfry i znak _";
    }
    switch (f.type) {
    case FieldType::Character:
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Date:
    case FieldType::Logical:
    case FieldType::Memo: break;
    case FieldType::Integer:
    case FieldType::Binary:
    case FieldType::Currency:
    case FieldType::DateTime:
        if (flavor != Flavor::Fox)
            return "pole " + f.name + " ma typ dostępny tylko w tabelach FOX";
        break;
    default: return "pole " + f.name + " ma typ, którego nowe tabele nie mogą mieć";
    }
    int fixed = fixedLength(f.type, flavor);
    if (fixed && f.length != fixed)
        return "pole " + f.name + " typu " + char(f.type) + " ma długość " + std::to_string(f.length) +
               " zamiast " + std::to_string(fixed);
    if (f.length < 1 || f.length > 254)
        return "pole " + f.name + " ma niedozwoloną długość " + std::to_string(f.length);
    if (f.type == FieldType::Numeric || f.type == FieldType::Float) {
        if (f.length > 20)
            return "pole " + f.name + " ma więcej niż 20 cyfr";
        if (f.decimals < 0 || (f.decimals > 0 && f.decimals > f.length - 2))
            return "pole " + f.name + " o długości " + std::to_string(f.length) +
                   " nie może mieć tylu miejsc po przecinku: " + std::to_string(f.decimals);
    } else if (f.type == FieldType::Currency) {
        if (f.decimals != 4)
            return "pole " + f.name + " typu Y musi mieć 4 miejsca po przecinku";
    } else if (f.decimals != 0) {
        return "pole " + f.name + " typu " + char(f.type) + " nie może mieć miejsc po przecinku";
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

void noteReadOnly(Header &h, const std::string &why)
{
    if (h.readOnlyReason.empty())
        h.readOnlyReason = why;
}

// Gives the V/Q and nullable fields their bits in the null flags.
void assignNullBits(Header &h)
{
    if (h.nullFlagsLength == 0)
        return;
    const int available = h.nullFlagsLength * 8;
    int next = 0;
    for (size_t i = 0; i < h.fields.size(); ++i) {
        FieldType t = h.fields[i].type;
        if ((t == FieldType::Varchar || t == FieldType::Varbinary) && next < available)
            h.extra[i].varLengthBit = next++;
        if ((h.extra[i].flags & kFieldNullable) && next < available)
            h.extra[i].nullBit = next++;
    }
}

} // namespace

std::string printable(std::string_view bytes)
{
    return decode(bytes, CodePage::Utf8);
}

std::string damaged(std::string_view why)
{
    return "plik jest uszkodzony: " + std::string(why);
}

std::string shorterThanHeader()
{
    return damaged("jest krótszy niż nagłówek tabeli");
}

std::string recordCountMismatch(uint32_t count, uint64_t fileSize)
{
    return damaged("liczba rekordów " + std::to_string(count) +
                   " nie zgadza się z rozmiarem pliku (w bajtach: " + std::to_string(fileSize) + ")");
}

std::string endsInsideRecord(uint32_t recno)
{
    return damaged("kończy się w środku rekordu " + std::to_string(recno));
}

std::optional<CodePage> languageDriverPage(uint8_t driver)
{
    switch (driver) {
    case 0x00: // not set: our own tables' page
    case 0x1F:
    case 0x22:
    case 0x23:
    case 0x40:
    case 0x64:
    case 0x87: return CodePage::Cp852;
    case 0x01:
    case 0x09:
    case 0x0B:
    case 0x0D:
    case 0x0F:
    case 0x11:
    case 0x15:
    case 0x18:
    case 0x19:
    case 0x1B: return CodePage::Cp437;
    case 0x02:
    case 0x0A:
    case 0x0E:
    case 0x10:
    case 0x12:
    case 0x14:
    case 0x16:
    case 0x1A:
    case 0x1D:
    case 0x25:
    case 0x37: return CodePage::Cp850;
    case 0x03:
    case 0x58:
    case 0x59: return CodePage::Cp1252;
    // "ANSI": the Windows page of the computer that wrote it, which for the
    // Polish users of this program is 1250.
    case 0x57:
    case 0xC8: return CodePage::Cp1250;
    case 0x26:
    case 0x65: return CodePage::Cp866;
    case 0xC9: return CodePage::Cp1251;
    case 0x69: return CodePage::Mazovia;
    default: return std::nullopt;
    }
}

Result<Header> makeHeader(const FieldList &fields, Flavor flavor, std::string_view fileName)
{
    if (fields.empty())
        return Status::invalidArgument(where(fileName) + "tabela musi mieć co najmniej jedno pole");
    if (fields.size() > size_t(maxFieldCount(flavor)))
        return Status::invalidArgument(where(fileName) + "za dużo pól (najwięcej " +
                                       std::to_string(maxFieldCount(flavor)) + ")");
    Header h;
    h.flavor = flavor;
    h.fields = fields;
    h.extra.resize(fields.size());
    uint32_t offset = 1;
    for (size_t i = 0; i < fields.size(); ++i) {
        FieldDef &f = h.fields[i];
        if (f.type == FieldType::Currency && f.decimals == 0)
            f.decimals = 4;
        if (int fixed = fixedLength(f.type, flavor); fixed && f.length == 0)
            f.length = fixed;
        if (std::string err = checkNewField(f, flavor); !err.empty())
            return Status::invalidArgument(where(fileName) + err);
        for (size_t j = 0; j < i; ++j)
            if (h.fields[j].name == f.name)
                return Status::invalidArgument(where(fileName) + "pole " + f.name + " występuje dwukrotnie");
        h.offsets.push_back(offset);
        offset += uint32_t(f.length);
    }
    if (offset > uint32_t(kMaxRecordLength))
        return Status::invalidArgument(where(fileName) + "rekord jest dłuższy niż 65535 bajtów");
    h.recordLength = uint16_t(offset);
    size_t headerLength = kFileHeaderSize + kFieldDescriptorSize * fields.size() + 1;
    if (flavor == Flavor::Fox)
        headerLength += kFoxBacklinkSize;
    h.headerLength = uint16_t(headerLength);
    bool memo = false;
    for (const FieldDef &f : h.fields)
        memo = memo || f.type == FieldType::Memo;
    if (flavor == Flavor::Fox) {
        h.version = kVersionFox;
        h.tableFlags = memo ? kFoxFlagMemo : 0;
        h.memoKind = memo ? MemoKind::Fox : MemoKind::None;
    } else {
        h.version = memo ? kVersionDBaseMemo : kVersionDBase;
        h.memoKind = memo ? MemoKind::DBase3 : MemoKind::None;
    }
    h.languageDriver = kLanguageDriver852;
    h.codePage = CodePage::Cp852;
    return h;
}

Result<uint16_t> headerLengthFrom(std::span<const uint8_t> first32, std::string_view fileName)
{
    if (first32.empty())
        return Status::corruption(where(fileName) + damaged("jest pusty (0 bajtów)"));
    if (first32.size() < kFileHeaderSize)
        return Status::corruption(where(fileName) + shorterThanHeader() +
                                  " (rozmiar pliku w bajtach: " + std::to_string(first32.size()) + ")");
    uint16_t len = get16(first32.data() + 8);
    if (len == 0)
        return len; // the descriptors' terminator tells (parseHeader)
    if (len < kFileHeaderSize)
        return Status::corruption(where(fileName) + damaged("nagłówek jest za krótki (długość w bajtach: " +
                                                            std::to_string(len) + ")"));
    if (len < kFileHeaderSize + kFieldDescriptorSize)
        return Status::corruption(where(fileName) + damaged(kNoFields));
    return len;
}

namespace {

bool endsDescriptors(uint8_t c)
{
    return c == kHeaderTerminator || c == kLineFeed || c == 0;
}

// A header that says its length is 0 ends after the descriptors' terminator
// (and FOX's backlink after it); 0 when no terminator lies in `bytes`.
size_t headerLengthFromTerminator(std::span<const uint8_t> bytes, const Descriptors &layout, uint8_t version)
{
    for (size_t pos = layout.first; pos < bytes.size(); pos += layout.size)
        if (endsDescriptors(bytes[pos])) {
            const bool fox = version == 0x30 || version == 0x31 || version == 0x32;
            return pos + 1 + (fox ? kFoxBacklinkSize : 0);
        }
    return 0;
}

// The header's fixed part: version, date, counts, flags and code page.
Status readFixedPart(std::span<const uint8_t> bytes, uint16_t storedLength, uint64_t fileSize,
                     std::string_view fileName, Header &h)
{
    const uint8_t *p = bytes.data();
    h.version = p[0];
    const VersionInfo version = versionInfo(h.version);
    if (version.unsupported)
        return Status::notSupported(where(fileName) + "to " + version.unsupported + " (bajt wersji " +
                                    hexByte(h.version) + "), w formacie, którego program nie odczytuje");
    h.flavor = version.flavor;
    h.headerLength = storedLength;
    if (storedLength == 0) {
        const size_t found = headerLengthFromTerminator(bytes, descriptorsOf(h.version), h.version);
        if (found == 0 || found > 0xFFFF)
            return Status::corruption(where(fileName) + damaged("nagłówek podaje długość 0, a opis pól nie "
                                                                "kończy się w pliku"));
        h.headerLength = uint16_t(found);
        noteReadOnly(h, "jej nagłówek podaje długość 0 (z opisu pól: " + std::to_string(found) + ")");
    }
    if (bytes.size() < h.headerLength || fileSize < h.headerLength)
        return Status::corruption(where(fileName) +
                                  damaged("kończy się w środku nagłówka (długość nagłówka " +
                                          std::to_string(h.headerLength) + ", rozmiar pliku " +
                                          std::to_string(fileSize) + ")"));
    h.lastUpdate = {p[1] ? 1900 + p[1] : 0, p[2], p[3]};
    h.recordCount = get32(p + 4);
    h.recordLength = get16(p + 10);
    h.tableFlags = p[28];
    h.languageDriver = p[29];
    if (version.readOnly)
        noteReadOnly(h, version.readOnly);
    return Status::ok();
}

void chooseCodePage(Header &h, std::optional<CodePage> codePage)
{
    if (codePage) {
        h.codePage = *codePage;
    } else if (auto page = languageDriverPage(h.languageDriver)) {
        h.codePage = *page;
    } else {
        h.codePage = CodePage::Cp852;
        noteReadOnly(
            h, "jej oznaczenie języka " + hexByte(h.languageDriver) +
                   " wskazuje stronę kodową, której program nie zna (tekst jest pokazywany w stronie 852)");
    }
    if (h.codePage == CodePage::Utf8)
        noteReadOnly(h, "jej tekst jest zapisany w UTF-8");
}

// What the descriptors told beyond the fields.
struct DescriptorNotes {
    uint32_t fieldsEnd = 1;  // where the fields end in the record
    size_t end = 0;          // where the descriptors end in the header
    bool memo = false;       // a field is held in the memo file
    std::string unsupported; // the first field we do not read, and why
};

// The type a descriptor's letter names: the classic letters (typeOf), and
// in dBASE 7 its own binary numbers and time stamps, which `extra` marks.
std::optional<FieldType> descriptorType(uint8_t letter, int length, Flavor flavor, bool dBase7,
                                        FieldExtra &extra)
{
    if (dBase7) {
        extra.dBase7 = letter == 'I' || letter == '+' || letter == 'O' || letter == '@';
        switch (letter) {
        case 'I':
        case '+': return FieldType::Integer;
        case 'O': return FieldType::Binary;
        case '@': return FieldType::DateTime;
        default: break;
        }
        std::optional<FieldType> type = typeOf(letter, length, flavor);
        return type && isDBase7Readable(*type) ? type : std::nullopt;
    }
    return typeOf(letter, length, flavor);
}

// What the table's layout says of a field we read: read-only reasons, and
// the first type a dBASE table cannot have.
void noteFieldLayout(Header &h, const FieldDef &f, const FieldExtra &extra, uint8_t letter,
                     DescriptorNotes &notes)
{
    if (h.flavor == Flavor::DBase && isFoxType(f.type) && f.type != FieldType::Blob &&
        f.type != FieldType::Integer && !extra.dBase7 && notes.unsupported.empty())
        notes.unsupported =
            "pole " + f.name + " ma typ " + char(letter) + ", którego tabela dBASE nie może mieć";
    switch (f.type) {
    case FieldType::Varchar:
    case FieldType::Varbinary: noteReadOnly(h, "ma pola o zmiennej długości (" + f.name + ")"); break;
    case FieldType::Blob:
    case FieldType::General:
    case FieldType::Picture: noteReadOnly(h, "ma binarne pola memo (" + f.name + ")"); break;
    default: break;
    }
    if (extra.flags & kFieldNullable)
        noteReadOnly(h, "ma pola, które mogą nie mieć wartości (" + f.name + ")");
    if (extra.flags & kFieldAutoIncrement)
        noteReadOnly(h, "ma pola z automatyczną numeracją (" + f.name + ")");
    if ((extra.flags & kFieldBinary) && f.type == FieldType::Character)
        noteReadOnly(h, "ma binarne pola tekstowe (" + f.name + ")");
}

// One descriptor at `d`, the `index`-th: its field goes into the header at
// `notes.fieldsEnd`. Damage is the descriptor's Corruption.
Status readDescriptor(const uint8_t *d, const Descriptors &layout, int index, std::string_view fileName,
                      Header &h, DescriptorNotes &notes)
{
    size_t n = 0;
    while (n < layout.nameLength && d[n] != 0)
        ++n;
    while (n > 0 && d[n - 1] == ' ')
        --n;
    FieldDef f;
    f.name = decode(std::string_view(reinterpret_cast<const char *>(d), n), h.codePage);
    for (char &c : f.name)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    FieldExtra extra;
    extra.flags = h.flavor == Flavor::Fox ? d[18] : 0;
    const uint8_t letter = d[layout.type];
    f.length = d[layout.length];
    f.decimals = d[layout.length + 1];
    auto bad = [&](const std::string &why) {
        return Status::corruption(where(fileName) +
                                  damaged("opis pola nr " + std::to_string(index) + ": " + why));
    };
    auto add = [&](const FieldDef &field) {
        h.fields.push_back(field);
        h.offsets.push_back(notes.fieldsEnd);
        h.extra.push_back(extra);
        notes.fieldsEnd += uint32_t(field.length);
    };
    if (letter == '0' && (extra.flags & kFieldSystem)) {
        // FOX's hidden null flags: part of the record, not a field.
        if (f.length == 0)
            return bad("znaczniki wartości pustych mają długość 0");
        h.nullFlagsOffset = notes.fieldsEnd;
        h.nullFlagsLength = f.length;
        notes.fieldsEnd += uint32_t(f.length);
        return Status::ok();
    }
    std::optional<FieldType> type = descriptorType(letter, f.length, h.flavor, layout.dBase7, extra);
    if (!type) {
        if (letter <= ' ' || letter >= 0x7F)
            return bad("pole " + f.name + " ma nieznany typ");
        if (notes.unsupported.empty())
            notes.unsupported =
                "pole " + f.name + " ma typ " + char(letter) + ", którego program nie odczytuje";
        add(f);
        return Status::ok();
    }
    f.type = *type;
    if (f.type == FieldType::Character) {
        // Longer texts keep the high byte of their length in the decimals.
        f.length = f.length | f.decimals << 8;
        f.decimals = 0;
    }
    if (f.length == 0) {
        // A field of no bytes holds nothing, whatever its type: read as an
        // empty text.
        noteReadOnly(h, "ma pole o długości 0 (" + f.name + ")");
        f.type = FieldType::Character;
        f.decimals = 0;
        add(f);
        return Status::ok();
    }
    bool oddLength = false;
    if (std::string err = checkStoredLength(f, oddLength); !err.empty())
        return bad(err);
    if (oddLength)
        noteReadOnly(h, "ma pole " +
                            std::string(f.type == FieldType::Date      ? "daty"
                                        : f.type == FieldType::Logical ? "logiczne"
                                                                       : "memo") +
                            " o długości " + std::to_string(f.length) + " (" + f.name + ")");
    noteFieldLayout(h, f, extra, letter, notes);
    notes.memo = notes.memo || isMemoType(f.type);
    add(f);
    return Status::ok();
}

// The field descriptors, up to their terminator or the header's end.
Status readDescriptors(const uint8_t *p, std::string_view fileName, Header &h, DescriptorNotes &notes)
{
    const Descriptors layout = descriptorsOf(h.version);
    size_t pos = layout.first;
    while (pos + layout.size <= h.headerLength && !endsDescriptors(p[pos])) {
        if (Status s = readDescriptor(p + pos, layout, int(h.fields.size()) + 1, fileName, h, notes); !s)
            return s;
        pos += layout.size;
        if (h.fields.size() > size_t(kMaxFieldCount))
            break;
    }
    notes.end = pos;
    if (pos < h.headerLength && !endsDescriptors(p[pos]))
        return Status::corruption(where(fileName) + damaged("opis pól nie kończy się w nagłówku"));
    if (h.fields.empty())
        return Status::corruption(where(fileName) + damaged(kNoFields));
    return Status::ok();
}

// The records' length against the fields' sum. Where they differ, the one
// with which the file holds exactly the counted records (and an end mark)
// is taken, else a stored length longer than the fields (the rest of each
// record left alone); either way the table is read, not written. A stored
// length shorter than the fields that the file does not bear out is damage.
Status checkRecordLength(Header &h, uint32_t fieldsEnd, uint64_t fileSize, std::string_view fileName)
{
    if (fieldsEnd == h.recordLength)
        return Status::ok();
    const std::string why = "długość rekordu " + std::to_string(h.recordLength) +
                            " nie zgadza się z sumą długości pól " + std::to_string(fieldsEnd);
    auto fitsExactly = [&](uint64_t length) {
        const uint64_t records = h.headerLength + uint64_t(h.recordCount) * length;
        return records == fileSize || records + 1 == fileSize;
    };
    uint32_t length = 0;
    if (h.recordLength > fieldsEnd && fitsExactly(h.recordLength))
        length = h.recordLength;
    else if (h.recordCount != 0 && fitsExactly(fieldsEnd))
        length = fieldsEnd;
    else if (h.recordLength > fieldsEnd)
        length = h.recordLength;
    if (length == 0)
        return Status::corruption(where(fileName) + damaged(why));
    noteReadOnly(h, "w jej nagłówku " + why + " (rekordy są czytane z długością " + std::to_string(length) +
                        ")");
    h.recordLength = uint16_t(length);
    return Status::ok();
}

} // namespace

Result<Header> parseHeader(std::span<const uint8_t> bytes, uint64_t fileSize, std::string_view fileName,
                           std::optional<CodePage> codePage, bool countMayExceedFile)
{
    auto lenOr = headerLengthFrom(bytes, fileName);
    if (!lenOr)
        return lenOr.status();
    Header h;
    if (Status s = readFixedPart(bytes, *lenOr, fileSize, fileName, h); !s)
        return s;
    chooseCodePage(h, codePage);
    DescriptorNotes notes;
    if (Status s = readDescriptors(bytes.data(), fileName, h, notes); !s)
        return s;
    if (Status s = checkRecordLength(h, notes.fieldsEnd, fileSize, fileName); !s)
        return s;
    const VersionInfo version = versionInfo(h.version);
    if (!version.known)
        return Status::notSupported(where(fileName) + "nieznany bajt wersji tabeli " + hexByte(h.version) +
                                    ", w formacie, którego program nie odczytuje");
    if (bytes[15] == 1 && h.flavor == Flavor::DBase)
        return Status::notSupported(where(fileName) + "tabela jest zaszyfrowana");
    if (!notes.unsupported.empty())
        return Status::notSupported(where(fileName) + notes.unsupported);
    h.memoKind = notes.memo ? version.memo : MemoKind::None;
    assignNullBits(h);
    if (h.dataEnd() > fileSize && !countMayExceedFile) {
        uint64_t whole = (fileSize - h.headerLength) / h.recordLength;
        return Status::corruption(where(fileName) + recordCountMismatch(h.recordCount, fileSize) +
                                  "; pełnych rekordów w pliku: " + std::to_string(whole));
    }
    return h;
}

std::vector<uint8_t> encodeHeader(const Header &h)
{
    std::vector<uint8_t> out(h.headerLength, 0);
    out[0] = h.version;
    encodeDate(h.lastUpdate, &out[1]);
    encodeCount(h.recordCount, &out[4]);
    put16(&out[8], h.headerLength);
    put16(&out[10], h.recordLength);
    out[28] = h.tableFlags;
    out[29] = h.languageDriver;
    size_t pos = kFileHeaderSize;
    for (size_t i = 0; i < h.fields.size(); ++i) {
        const FieldDef &f = h.fields[i];
        uint8_t *d = &out[pos];
        std::string name = encode(f.name, h.codePage).bytes;
        std::memcpy(d, name.data(), std::min<size_t>(name.size(), 10));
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

void encodeDate(Date3 date, uint8_t out[3])
{
    out[0] = uint8_t(date.year >= 1900 ? date.year - 1900 : 0);
    out[1] = uint8_t(date.month);
    out[2] = uint8_t(date.day);
}

void encodeCount(uint32_t count, uint8_t out[4])
{
    put32(out, count);
}

uint32_t decodeCount(const uint8_t in[4])
{
    return get32(in);
}

namespace {

// The bytes code page 852 reads as box-drawing characters and blocks
// (U+2500 to U+259F), which no text of a table holds.
const std::array<bool, 256> &boxDrawingIn852()
{
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        for (int b = 0x80; b < 0x100; ++b) {
            const char byte = char(b);
            const std::string utf8 = decode(std::string_view(&byte, 1), CodePage::Cp852);
            t[size_t(b)] = utf8.size() == 3 && uint8_t(utf8[0]) == 0xE2 && uint8_t(utf8[1]) >= 0x94 &&
                           uint8_t(utf8[1]) <= 0x96;
        }
        return t;
    }();
    return table;
}

} // namespace

int fieldWithForeignText(const Header &h, std::span<const uint8_t> records)
{
    const std::array<bool, 256> &box = boxDrawingIn852();
    const size_t len = h.recordLength;
    for (size_t i = 0; i < h.fields.size(); ++i) {
        if (h.fields[i].type != FieldType::Character)
            continue;
        int seen = 0;
        for (size_t r = 0; r + len <= records.size(); r += len) {
            const uint8_t *text = records.data() + r + h.offsets[i];
            for (int k = 0; k < h.fields[i].length; ++k)
                seen += box[text[k]];
            if (seen > 1)
                return int(i);
        }
    }
    return -1;
}

bool textHoldsZero(const Header &h, std::span<const uint8_t> records)
{
    const size_t len = h.recordLength;
    for (size_t r = 0; r + len <= records.size(); r += len)
        for (size_t i = 0; i < h.fields.size(); ++i)
            if (h.fields[i].type == FieldType::Character &&
                std::memchr(records.data() + r + h.offsets[i], 0, size_t(h.fields[i].length)) != nullptr)
                return true;
    return false;
}

void blankRecord(const Header &h, uint8_t *out)
{
    std::memset(out, ' ', h.recordLength);
    for (size_t i = 0; i < h.fields.size(); ++i) {
        const FieldDef &f = h.fields[i];
        bool binary =
            (isFoxType(f.type) && f.type != FieldType::Varchar) || (isMemoType(f.type) && f.length == 4);
        if (binary)
            std::memset(out + h.offsets[i], 0, size_t(f.length));
    }
    if (h.nullFlagsLength)
        std::memset(out + h.nullFlagsOffset, 0, size_t(h.nullFlagsLength));
}

namespace {

bool holdsOtherThan(std::span<const uint8_t> bytes, uint8_t a, uint8_t b)
{
    for (uint8_t c : bytes)
        if (c != a && c != b)
            return true;
    return false;
}

// A printable character: what a text holds, as against blanks, zero fill
// and control bytes.
bool holdsPrintable(std::span<const uint8_t> bytes)
{
    for (uint8_t c : bytes)
        if (c > ' ' && c != 0x7F)
            return true;
    return false;
}

} // namespace

Tail describeTail(const Header &h, std::span<const uint8_t> after)
{
    Tail t;
    size_t pos = 0;
    auto startsRecord = [&](size_t at) {
        return at < after.size() && (after[at] == kLiveFlag || after[at] == kDeletedFlag);
    };
    while (startsRecord(pos) && after.size() - pos >= h.recordLength) {
        ++t.wholeRecords;
        pos += h.recordLength;
    }
    const std::span<const uint8_t> rest = after.subspan(pos);
    if (startsRecord(pos) && rest.size() < h.recordLength &&
        std::memchr(rest.data(), kEndOfFile, rest.size()) == nullptr) {
        t.partialBytes = rest.size();
        t.partialHoldsData = holdsOtherThan(rest.subspan(1), ' ', 0);
    } else {
        t.otherBytes = rest.size();
        t.otherHoldsData = holdsOtherThan(rest, kEndOfFile, 0);
        t.otherHoldsText = holdsPrintable(rest);
    }
    return t;
}

Tail describeTail(const Header &h, std::span<const uint8_t> after, uint64_t unread)
{
    Tail t = describeTail(h, after);
    if (unread == 0)
        return t;
    // What lies past the bytes read is no record that was read, whatever
    // it holds.
    t.otherBytes += t.partialBytes + unread;
    t.partialBytes = 0;
    t.partialHoldsData = false;
    t.otherHoldsData = t.otherHoldsText = true;
    return t;
}

std::string shownBytes(std::span<const uint8_t> bytes, size_t most)
{
    std::string out;
    for (size_t i = 0; i < bytes.size() && i < most; ++i) {
        const uint8_t c = bytes[i];
        if (c >= ' ' && c < 0x7F) {
            out += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            out += hex;
        }
    }
    if (bytes.size() > most)
        out += "...";
    return out;
}

bool isBlankRecord(const Header &h, const uint8_t *record)
{
    for (uint32_t i = 1; i < h.recordLength; ++i) {
        const bool nullFlags = h.nullFlagsLength && i >= h.nullFlagsOffset &&
                               i < uint32_t(h.nullFlagsOffset) + h.nullFlagsLength;
        if (!nullFlags && record[i] != ' ' && record[i] != 0)
            return false;
    }
    return true;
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

namespace {

// [sign] digits [. digits] [E [sign] digits], with at least one digit.
bool validNumberText(const uint8_t *s, int n)
{
    int i = 0, digits = 0;
    if (i < n && (s[i] == '-' || s[i] == '+'))
        ++i;
    bool point = false;
    for (; i < n && ((s[i] >= '0' && s[i] <= '9') || (s[i] == '.' && !point)); ++i) {
        point = point || s[i] == '.';
        digits += s[i] != '.';
    }
    if (digits == 0)
        return false;
    if (i < n && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        if (i < n && (s[i] == '-' || s[i] == '+'))
            ++i;
        int exponentDigits = 0;
        for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i)
            ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    return i == n;
}

// The slow path of readNumeric: the point moved by the exponent, the digits
// handed to the decimal as plain text.
NumericState readLongNumeric(const uint8_t *s, int from, int to, Decimal &value)
{
    std::string digits;
    bool negative = false;
    int pointAt = -1;
    long exponent = 0;
    int i = from;
    if (s[i] == '-' || s[i] == '+')
        negative = s[i++] == '-';
    for (; i < to && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.'); ++i) {
        if (s[i] == '.')
            pointAt = int(digits.size());
        else if (!(digits.empty() && s[i] == '0' && pointAt < 0))
            digits += char(s[i]);
    }
    if (pointAt < 0)
        pointAt = int(digits.size());
    if (i < to) { // the exponent, checked by the caller
        bool negativeExponent = s[++i] == '-';
        if (s[i] == '-' || s[i] == '+')
            ++i;
        for (; i < to; ++i)
            if (exponent < 100000)
                exponent = exponent * 10 + (s[i] - '0');
        if (negativeExponent)
            exponent = -exponent;
    }
    long point = long(pointAt) + exponent;
    if (point > 36)
        return NumericState::TooLarge;
    std::string text = negative ? "-" : "";
    if (point <= 0) {
        text += "0.";
        text.append(size_t(std::min<long>(-point, 40)), '0');
        text += digits;
    } else if (size_t(point) >= digits.size()) {
        text += digits;
        text.append(size_t(point) - digits.size(), '0');
    } else {
        text += digits.substr(0, size_t(point)) + "." + digits.substr(size_t(point));
    }
    std::optional<Decimal> parsed = Decimal::parse(text);
    if (!parsed)
        return NumericState::TooLarge;
    value = *parsed;
    return NumericState::Value;
}

constexpr uint64_t kEightBlanks = 0x2020202020202020ull;

// Number of blanks at the start of s[0..length), eight at a time.
int leadingBlanks(const uint8_t *s, int length)
{
    int i = 0;
    for (uint64_t word; i + 8 <= length; i += 8) {
        std::memcpy(&word, s + i, 8);
        if (word != kEightBlanks)
            break;
    }
    while (i < length && s[i] == ' ')
        ++i;
    return i;
}

// The form our own writes leave, as readPlainNumber() takes it and longer:
// right-aligned, an optional minus, the digits and exactly the field's
// decimals after the point; at most 18 digits.
bool isPlainNumeric(const uint8_t *s, int from, int length, int decimals)
{
    const int first = from + int(s[from] == '-');
    const int point = decimals > 0 ? length - decimals - 1 : length;
    if (first >= point || point - first + decimals > 18 || (decimals > 0 && s[point] != '.'))
        return false;
    unsigned bad = 0;
    for (int i = first; i < length; ++i)
        bad |= unsigned(i != point) & unsigned(unsigned(s[i]) - '0' > 9);
    return bad == 0;
}

} // namespace

bool holdsNumberOrBlanks(const uint8_t *s, int length, int decimals)
{
    // Most amounts of a book are blank: 8 to 16 blanks are two words.
    if (length >= 8 && length <= 16) {
        uint64_t head, tail;
        std::memcpy(&head, s, 8);
        std::memcpy(&tail, s + length - 8, 8);
        if (head == kEightBlanks && tail == kEightBlanks)
            return true;
    }
    const int i = leadingBlanks(s, length);
    if (i == length || isPlainNumeric(s, i, length, decimals))
        return true;
    Decimal ignored;
    return hasValue(readNumeric(s, length, decimals, ignored));
}

NumericState readNumeric(const uint8_t *s, int length, int decimals, Decimal &value)
{
    if (readPlainNumber(s, length, decimals, value))
        return NumericState::Value;
    int i = leadingBlanks(s, length);
    // Some writers pad with NULs instead of blanks.
    while (i < length && s[i] == 0)
        ++i;
    if (i == length) {
        value = Decimal::fromUnits(0, decimals);
        return NumericState::Blank;
    }
    // One pass over sign, digits and point; exponents and long mantissas
    // take the slow path.
    const int from = i;
    bool negative = false;
    if (s[i] == '-' || s[i] == '+')
        negative = s[i++] == '-';
    int digits = 0;
    int beforePoint = -1; // digits before the point, -1 while there is none
    int64_t fast = 0;
    for (; i < length; ++i) {
        unsigned d = unsigned(s[i]) - '0';
        if (d <= 9) {
            if (digits == 18) {
                digits = 19; // too long for the fast path
                break;
            }
            fast = fast * 10 + int64_t(d);
            ++digits;
        } else if (s[i] == '.' && beforePoint < 0) {
            beforePoint = digits;
        } else {
            break;
        }
    }
    int to = length;
    if (i < length) // left-aligned or junk: what follows must be blanks
        while (to > from && (s[to - 1] == ' ' || s[to - 1] == 0))
            --to;
    if (digits > 18 || (digits > 0 && i < length && (s[i] == 'E' || s[i] == 'e'))) {
        for (i = from; i < to && s[i] != ' '; ++i)
            ;
        if (!validNumberText(s + from, i - from) || i != to)
            return NumericState::Junk;
        if (NumericState state = readLongNumeric(s, from, to, value); state != NumericState::Value)
            return state;
    } else if (digits == 0 || i != to) {
        bool stars = true;
        for (int k = from; k < to; ++k)
            stars = stars && s[k] == '*';
        return stars ? NumericState::Overflow : NumericState::Junk;
    } else {
        value = Decimal::fromUnits(negative ? -fast : fast, beforePoint < 0 ? 0 : digits - beforePoint);
    }
    // At least the field's decimals; more only where the writer left them.
    // A number whose digits and those decimals together leave the decimal's
    // range is too large, whatever room the field had for it.
    if (value.scale() > decimals)
        value = value.normalized();
    if (value.scale() < decimals) {
        std::optional<Decimal> widened = value.roundedWithin(decimals);
        if (!widened)
            return NumericState::TooLarge;
        value = *widened;
    }
    return NumericState::Value;
}

void formatDate(Date3 d, uint8_t *slot)
{
    if (d.year <= 0 || d.year > 9999) {
        std::memset(slot, ' ', 8);
        return;
    }
    // Two digits at a time: every date field of every record written.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    const unsigned y = unsigned(d.year), month = unsigned(d.month) % 100, day = unsigned(d.day) % 100;
    std::memcpy(slot, kPairs + 2 * (y / 100), 2);
    std::memcpy(slot + 2, kPairs + 2 * (y % 100), 2);
    std::memcpy(slot + 4, kPairs + 2 * month, 2);
    std::memcpy(slot + 6, kPairs + 2 * day, 2);
}

namespace {

uint64_t getBigEndian64(const uint8_t *p)
{
    return uint64_t(getBigEndian32(p)) << 32 | getBigEndian32(p + 4);
}

double doubleFromBits(uint64_t bits)
{
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Julian day of 1 January of year 1: dBASE 7 counts its days from the day
// before.
constexpr int64_t kJulianDayOfYear1 = 1721426;
constexpr int64_t kMillisecondsADay = 86400000;

} // namespace

int32_t integerOf(const uint8_t *slot, const FieldExtra &extra)
{
    if (!extra.dBase7)
        return getInt32(slot);
    return int32_t(getBigEndian32(slot) ^ 0x80000000u);
}

double doubleOf(const uint8_t *slot, const FieldExtra &extra)
{
    if (!extra.dBase7)
        return getDouble(slot);
    const uint64_t stored = getBigEndian64(slot);
    constexpr uint64_t kSign = uint64_t(1) << 63;
    return doubleFromBits(stored & kSign ? stored ^ kSign : ~stored);
}

void dateTimeOf(const uint8_t *slot, const FieldExtra &extra, Date3 &date, int32_t &milliseconds)
{
    date = {};
    milliseconds = 0;
    if (!extra.dBase7) {
        date = fromJulianDay(getInt32(slot));
        milliseconds = getInt32(slot + 4);
        return;
    }
    const double stored = doubleFromBits(getBigEndian64(slot));
    // Past the year 9999 or before the year 1 there is no date.
    if (!(stored >= double(kMillisecondsADay) && stored < 4e14))
        return;
    const auto total = int64_t(stored);
    const int64_t days = total / kMillisecondsADay;
    date = fromJulianDay(int32_t(kJulianDayOfYear1 - 1 + days));
    milliseconds = int32_t(total % kMillisecondsADay);
}

bool isEmptyDBase7Slot(const uint8_t *slot, int length, const FieldExtra &extra)
{
    if (!extra.dBase7)
        return false;
    for (int i = 0; i < length; ++i)
        if (slot[i] != 0)
            return false;
    return true;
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

bool isMemoType(FieldType type)
{
    return type == FieldType::Memo || type == FieldType::Blob || type == FieldType::General ||
           type == FieldType::Picture;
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
