// Reading and walking a table: the window of records read from the file
// (and the one read ahead while a walk goes on), the moves from record to
// record in file or key order, the seeks, and the reading of field values
// from the current record. Nothing here writes the file.
#include "platform/db/Table.h"

#include "platform/db/TableInternal.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Value.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zv {

using namespace tablefile;

Result<const uint8_t *> Table::recordBytes(uint32_t recno)
{
    Impl &im = *m_impl;
    if (recno == 0 || recno > recordCount())
        return Status::invalidArgument(fileName() + ": no record " + std::to_string(recno));
    if (recno > m_header.recordCount)
        return im.pending.data() + size_t(recno - m_header.recordCount - 1) * m_header.recordLength;
    if (im.held)
        return heldRecordBytes(recno);
    if (m_window.generation != m_shared->writeGeneration && im.dirtyFrom == 0)
        m_window.count = 0;
    if (m_window.count && recno >= m_window.first && recno < m_window.first + m_window.count)
        return m_window.bytes.data() + size_t(recno - m_window.first) * m_header.recordLength;
    if (im.dirtyFrom != 0) {
        if (Status s = flushAppends(); !s)
            return s;
    }
    // Walking on from the window reads a large block; a jump (goTo, seek,
    // the top of a table just opened) reads a small one, so that opening a
    // table to look one record up costs no more than that record's page.
    bool forward = m_window.count && recno == m_window.first + m_window.count;
    bool backward = m_window.count && recno + 1 == m_window.first;
    size_t bytes = forward || backward ? kWindowBytes : kJumpBytes;
    uint32_t per = std::max<uint32_t>(1, uint32_t(bytes / m_header.recordLength));
    uint32_t first = recno;
    // Walking backwards: put the record at the end of the window.
    if (backward)
        first = recno >= per ? recno - per + 1 : 1;
    uint32_t count = std::min(per, m_header.recordCount - first + 1);
    if (inWindow(m_current)) { // the window is about to be replaced
        std::memcpy(m_record.data(), m_current, m_header.recordLength);
        m_current = m_record.data();
    }
    const uint64_t offset = m_header.recordOffset(first);
    const size_t length = size_t(count) * m_header.recordLength;
    auto got = readWindowBytes(offset, length, forward);
    if (!got) {
        m_window.count = 0;
        return got.status();
    }
    if (*got != length) {
        m_window.count = 0;
        return Status::corruption(fileName() + ": " +
                                  dbf::endsInsideRecord(first + uint32_t(*got / m_header.recordLength)));
    }
    if (forward && first + count <= m_header.recordCount) {
        const uint32_t next = std::min(count, m_header.recordCount - (first + count) + 1);
        im.ahead.start(im.file, offset + length, size_t(next) * m_header.recordLength,
                       m_shared->writeGeneration);
    }
    m_window.first = first;
    m_window.count = count;
    m_window.generation = m_shared->writeGeneration;
    return m_window.bytes.data() + size_t(recno - first) * m_header.recordLength;
}

// Forgets the window and the one read ahead: they may no longer be what the
// file holds.
void Table::dropWindow()
{
    m_window.count = 0;
    m_impl->ahead.cancel();
}

// The window's bytes: read ahead while the walk went through the window
// before, unless anything was written since; from the file otherwise.
Result<size_t> Table::readWindowBytes(uint64_t offset, size_t length, bool forward)
{
    Impl &im = *m_impl;
    if (forward)
        if (auto got = im.ahead.take(offset, length, m_shared->writeGeneration, m_window.bytes))
            return *got;
    im.ahead.cancel();
    if (Status s = writeHeldChangesOfFile(); !s)
        return s;
    m_window.bytes.resize(length);
    return im.file.readAt(offset, m_window.bytes.data(), length);
}

Status Table::loadCurrent(uint32_t recno, bool fromDisk)
{
    if (Status s = storeCurrent(); !s)
        return s;
    if (recno == 0 || recno > recordCount()) {
        m_recno = recordCount() + 1;
        m_current = m_blank.data();
        m_eof = true;
        return Status::ok();
    }
    m_eof = false;
    m_recno = recno;
    if (fromDisk && recno <= m_header.recordCount && m_impl->dirtyFrom == 0 && !m_impl->held) {
        m_window.count = 0;
        if (Status s = writeHeldChangesOfFile(); !s)
            return s;
        std::vector<uint8_t> fresh(m_header.recordLength);
        auto got = m_impl->file.readAt(m_header.recordOffset(recno), fresh.data(), fresh.size());
        if (!got)
            return got.status();
        if (*got != fresh.size())
            return Status::corruption(fileName() + ": " + dbf::endsInsideRecord(recno));
        std::memcpy(m_record.data(), fresh.data(), fresh.size());
        m_current = m_record.data();
        return Status::ok();
    }
    auto rec = recordBytes(recno);
    if (!rec)
        return rec.status();
    showRecord(recno, *rec);
    return Status::ok();
}

bool Table::inWindow(const uint8_t *bytes) const
{
    const std::vector<uint8_t> &window = m_window.bytes;
    return !window.empty() && bytes >= window.data() && bytes < window.data() + window.size();
}

void Table::showRecord(uint32_t recno, const uint8_t *bytes)
{
    m_recno = recno;
    m_eof = false;
    if (inWindow(bytes)) {
        m_current = bytes;
    } else {
        std::memcpy(m_record.data(), bytes, m_header.recordLength);
        m_current = m_record.data();
    }
}

// ---- Navigation ----

bool Table::visible() const
{
    return m_showDeleted || m_current[0] != dbf::kDeletedFlag;
}

Status Table::goTo(uint32_t recno)
{
    if (Status s = storeCurrent(); !s)
        return s;
    if (recno > recordCount())
        if (Status s = refresh(); !s)
            return s;
    m_bof = false;
    return loadCurrent(recno);
}

Status Table::beforeJump()
{
    if (Status s = storeCurrent(); !s)
        return s;
    if (Status s = refresh(); !s)
        return s;
    m_bof = false;
    return Status::ok();
}

Status Table::goTop()
{
    return goEnd(true);
}

Status Table::goBottom()
{
    return goEnd(false);
}

// Both ends are one walk: the first (or last) record of the current order,
// then on to the nearest one that is visible. A table with no record shown
// is at its end, and from the top at its beginning as well.
Status Table::goEnd(bool top)
{
    if (Status s = beforeJump(); !s)
        return s;
    const uint32_t count = recordCount();
    uint32_t recno = top ? 1 : count;
    if (m_order != 0 && count > 0) {
        auto &data = *m_impl->orders[size_t(m_order - 1)].second;
        if (!data.built || data.recordCount() != count)
            if (Status s = data.build(*this); !s)
                return s;
        const uint8_t anyKey = 0;
        const IndexData::Position at = top ? data.lowerBound(&anyKey, 0) : data.last();
        recno = data.atEnd(at) ? 0 : data.recnoAt(at);
    }
    if (Status s = loadCurrent(recno); !s)
        return s;
    if (!m_eof && !visible())
        return top ? skipForward(1) : skipBackward(1);
    if (top && m_eof)
        m_bof = true;
    return Status::ok();
}

Status Table::skipSteps(long n)
{
    if (n > 0)
        return skipForward(n);
    if (n < 0)
        return skipBackward(-n);
    // skip(0) rereads the current record.
    return loadCurrent(m_recno);
}

Status Table::skipForward(long n)
{
    m_bof = false;
    if (m_eof)
        return Status::ok();
    if (m_order != 0) {
        auto &data = *m_impl->orders[size_t(m_order - 1)].second;
        if (!data.built)
            if (Status s = data.build(*this); !s)
                return s;
        if (Status s = storeCurrent(); !s)
            return s;
        IndexData::Position pos = data.positionOf(m_recno);
        while (n > 0) {
            if (!data.atEnd(pos))
                pos = data.next(pos);
            if (data.atEnd(pos))
                return loadCurrent(0);
            if (Status s = loadCurrent(data.recnoAt(pos)); !s)
                return s;
            if (visible())
                --n;
        }
        return Status::ok();
    }
    // Each record is fetched once: the one we stop on becomes current where
    // it lies.
    if (Status s = storeCurrent(); !s)
        return s;
    uint32_t r = m_recno;
    if (m_showDeleted && n > 1) {
        r += uint32_t(std::min<long>(n - 1, long(recordCount()) + 1 - long(r)));
        n = 1;
    }
    const uint8_t *rec = nullptr;
    while (n > 0) {
        ++r;
        if (r > recordCount())
            return loadCurrent(0);
        auto bytes = recordBytes(r);
        if (!bytes)
            return bytes.status();
        rec = *bytes;
        if (m_showDeleted || rec[0] != dbf::kDeletedFlag)
            --n;
    }
    showRecord(r, rec);
    return Status::ok();
}

Status Table::skipBackward(long n)
{
    if (m_order != 0) {
        auto &data = *m_impl->orders[size_t(m_order - 1)].second;
        if (!data.built)
            if (Status s = data.build(*this); !s)
                return s;
        if (Status s = storeCurrent(); !s)
            return s;
        IndexData::Position pos = m_eof ? data.end() : data.positionOf(m_recno);
        while (n > 0) {
            if (!data.previous(pos)) {
                m_bof = true;
                if (Status s = goTop(); !s)
                    return s;
                m_bof = true;
                return Status::ok();
            }
            if (Status s = loadCurrent(data.recnoAt(pos)); !s)
                return s;
            if (visible())
                --n;
        }
        return Status::ok();
    }
    uint32_t r = m_eof ? recordCount() + 1 : m_recno;
    uint32_t last = m_recno;
    bool moved = false;
    while (n > 0) {
        if (r <= 1) {
            // Before the first record: stay on the first visible one.
            if (Status s = moved ? loadCurrent(last) : goTop(); !s)
                return s;
            m_bof = true;
            return Status::ok();
        }
        --r;
        auto rec = recordBytes(r);
        if (!rec)
            return rec.status();
        if (m_showDeleted || (*rec)[0] != dbf::kDeletedFlag) {
            --n;
            last = r;
            moved = true;
        }
    }
    m_bof = false;
    return loadCurrent(r);
}

// ---- Orders ----

int Table::addOrder(std::string_view keyExpression)
{
    auto expr = KeyExpression::compile(keyExpression, m_header);
    if (!expr) {
        m_lastError = Status::invalidArgument(fileName() + ": " + expr.status().message());
        return 0;
    }
    // A file replaced by one of another layout keeps no key of the old one.
    std::string id = upperAscii(keyExpression);
    id += layoutId();
    auto &slot = m_shared->indexes[id];
    if (!slot) {
        slot = std::make_shared<IndexData>();
        slot->expr = std::move(*expr);
    }
    m_orderKeys.emplace_back(keyExpression);
    int number = int(m_orderKeys.size());
    m_impl->orders.emplace_back(number, slot);
    return number;
}

Status Table::setOrder(int order)
{
    if (order < 0 || order > int(m_orderKeys.size()))
        return Status::invalidArgument(fileName() + ": no order " + std::to_string(order));
    m_order = order;
    return Status::ok();
}

Status Table::seekKey(const std::string &key, SeekMode mode, bool *found)
{
    *found = false;
    if (m_order == 0)
        return Status::invalidArgument(fileName() + ": seek needs an order");
    if (Status s = storeCurrent(); !s)
        return s;
    if (Status s = refresh(); !s)
        return s;
    auto &data = *m_impl->orders[size_t(m_order - 1)].second;
    if (!data.built || data.recordCount() != recordCount())
        if (Status s = data.build(*this); !s)
            return s;
    m_bof = false;
    size_t n = std::min(key.size(), size_t(data.keyLength()));
    const uint8_t *k = reinterpret_cast<const uint8_t *>(key.data());
    for (IndexData::Position pos = data.lowerBound(k, n); !data.atEnd(pos); pos = data.next(pos)) {
        uint32_t recno = data.recnoAt(pos);
        const uint8_t *stored = data.keyAt(pos);
        if (std::memcmp(stored, k, n) != 0)
            break;
        if (mode == SeekMode::Exact) {
            bool rest = true;
            for (int i = int(n); i < data.keyLength(); ++i)
                rest = rest && stored[i] == ' ';
            if (!rest)
                continue;
        }
        auto rec = recordBytes(recno);
        if (!rec)
            return rec.status();
        if (!m_showDeleted && (*rec)[0] == dbf::kDeletedFlag)
            continue;
        *found = true;
        return loadCurrent(recno);
    }
    return loadCurrent(0);
}

std::string Table::layoutId() const
{
    std::string id;
    for (const FieldDef &f : m_header.fields)
        id += '|' + f.name + char(f.type) + std::to_string(f.length) + '.' + std::to_string(f.decimals);
    return id;
}

Result<std::vector<uint32_t>> Table::recordsHolding(const std::vector<int> &fields,
                                                    const std::vector<Value> &values)
{
    if (!ValueIndex::indexable(m_header, fields) || values.size() != fields.size())
        return Status::notSupported(fileName() + ": no lookup index on these fields");
    if (Status s = storeCurrent(); !s)
        return s;
    if (Status s = refresh(); !s)
        return s;
    std::string id;
    for (int f : fields)
        id += std::to_string(f) + ',';
    auto &slot = m_shared->valueIndexes[id + layoutId()];
    if (!slot)
        slot = std::make_shared<ValueIndex>(m_header, fields);
    if (!slot->built || slot->recordCount() != recordCount())
        if (Status s = slot->build(*this); !s)
            return s;
    auto found = slot->lookup(values);
    if (!found)
        return Status::notSupported(fileName() + ": no lookup index for these values");
    return std::move(*found);
}

const KeyExpression *Table::orderExpression() const
{
    return m_order == 0 ? nullptr : &m_impl->orders[size_t(m_order - 1)].second->expr;
}

std::string Table::currentKey() const
{
    const KeyExpression *expr = orderExpression();
    if (!expr)
        return {};
    std::string key(size_t(expr->length()), ' ');
    expr->evaluate(m_current, reinterpret_cast<uint8_t *>(key.data()));
    return key;
}

Result<bool> Table::seek(std::string_view key, SeekMode mode)
{
    Encoded bytes = encode(key, m_header.codePage);
    bool found = false;
    if (Status s = seekKey(bytes.bytes, mode, &found); !s)
        return s;
    return found;
}

// ---- Field values ----

bool Table::isDeleted() const
{
    return !m_eof && m_current[0] == dbf::kDeletedFlag;
}

std::string_view Table::raw(int field) const
{
    assert(field >= 0 && field < fieldCount() && "field index out of range");
    return {reinterpret_cast<const char *>(m_current) + m_header.offsets[size_t(field)],
            size_t(m_header.fields[size_t(field)].length)};
}

bool Table::isNull(int field) const
{
    if (m_header.nullFlagsLength == 0)
        return false;
    int bit = m_header.extra[size_t(field)].nullBit;
    if (bit < 0 || m_eof)
        return false;
    return (m_current[m_header.nullFlagsOffset + uint32_t(bit / 8)] >> (bit % 8)) & 1;
}

std::string Table::getText(int field) const
{
    std::string out;
    getText(field, out);
    return out;
}

void Table::readText(int field, std::string &out) const
{
    std::string_view bytes = raw(field);
    const dbf::FieldExtra &extra = m_header.extra[size_t(field)];
    if (extra.varLengthBit >= 0 && !m_eof &&
        ((m_current[m_header.nullFlagsOffset + uint32_t(extra.varLengthBit / 8)] >>
          (extra.varLengthBit % 8)) &
         1))
        bytes = bytes.substr(0, std::min<size_t>(uint8_t(bytes.back()), bytes.size() - 1));
    decodeInto(bytes, m_header.codePage, out);
}

void Table::zerosToBlanks(std::string &text)
{
    std::replace(text.begin(), text.end(), '\0', ' ');
}

std::optional<Decimal> Table::number(int field) const
{
    // The form our own writes leave, as getNumber() reads it (such a field
    // holds no null); any other through the general reader and its warnings.
    if (const Slot &fast = m_slots[size_t(field)]; fast.fast == FastRead::Number) {
        Decimal value;
        if (dbf::readNumberInSixteen(m_current + fast.sixteen, fast.shape, fast.decimals, value))
            return value;
    }
    const FieldDef &f = m_header.fields[size_t(field)];
    const uint8_t *slot = m_current + m_header.offsets[size_t(field)];
    if (isNull(field))
        return std::nullopt;
    auto noValue = [&](const char *why) -> std::optional<Decimal> {
        warn(fileName() + ": record " + std::to_string(m_recno) + " field " + f.name + ": '" +
             decode(raw(field), m_header.codePage) + "' " + why + "; read as no value");
        return std::nullopt;
    };
    switch (f.type) {
    case FieldType::Numeric:
    case FieldType::Float: {
        Decimal value;
        switch (dbf::readNumeric(slot, f.length, f.decimals, value)) {
        case dbf::NumericState::Overflow: return noValue("holds a number that did not fit the field");
        case dbf::NumericState::Junk: return noValue("is no number");
        case dbf::NumericState::TooLarge: return noValue("is too large a number");
        default: return value;
        }
    }
    case FieldType::Integer:
        if (dbf::isEmptyDBase7Slot(slot, f.length, m_header.extra[size_t(field)]))
            return std::nullopt;
        return Decimal(dbf::integerOf(slot, m_header.extra[size_t(field)]));
    case FieldType::Currency: return Decimal::fromUnits(dbf::getInt64(slot), 4);
    case FieldType::Binary: {
        if (dbf::isEmptyDBase7Slot(slot, f.length, m_header.extra[size_t(field)]))
            return std::nullopt;
        double d = dbf::doubleOf(slot, m_header.extra[size_t(field)]);
        if (!std::isfinite(d))
            return noValue("is no number");
        if (std::fabs(d) >= 1e25)
            return noValue("is too large a number");
        // Values too small for the ten decimals a double keeps here are 0.
        if (std::fabs(d) < 1e-12)
            return Decimal();
        return Decimal::fromDouble(d);
    }
    default: return std::nullopt;
    }
}

void Table::noteSlots()
{
    m_slots.clear();
    m_text = dbf::FieldText::forPage(m_header.codePage);
    const bool plain = m_header.nullFlagsLength == 0; // no field may hold null
    for (size_t i = 0; i < m_header.fields.size(); ++i) {
        const FieldDef &f = m_header.fields[i];
        const uint32_t offset = m_header.offsets[i], end = offset + uint32_t(f.length);
        Slot slot{offset,
                  uint16_t(f.length),
                  uint8_t(f.decimals),
                  FastRead::None,
                  0,
                  {},
                  m_text != nullptr && m_header.extra[i].varLengthBit < 0,
                  false};
        if (plain && (f.type == FieldType::Numeric || f.type == FieldType::Float) &&
            dbf::NumberShape::fits(f.length, f.decimals) && m_header.recordLength >= 16) {
            // The sixteen bytes ending with the slot, or the record's first sixteen.
            slot.fast = FastRead::Number;
            slot.sixteen = end >= 16 ? end - 16 : 0;
            slot.shape = dbf::NumberShape::of(f.length, f.decimals, end >= 16 ? 0 : int(16 - end));
        } else if (plain && f.type == FieldType::Date) {
            slot.fast = FastRead::Date;
        }
        m_slots.push_back(slot);
    }
}

void Table::noteZerosInText()
{
    constexpr size_t kLookedAt = 32 * 1024; // of the first window's records
    bool zeros = m_header.languageDriver != dbf::kLanguageDriver852;
    if (!zeros && m_window.count != 0) {
        const size_t bytes = size_t(m_window.count) * m_header.recordLength;
        zeros = dbf::textHoldsZero(
            m_header, std::span<const uint8_t>(m_window.bytes.data(), std::min(bytes, kLookedAt)));
    }
    for (size_t i = 0; i < m_slots.size(); ++i)
        m_slots[i].zeroIsBlank = zeros && m_header.fields[i].type == FieldType::Character &&
                                 !(m_header.extra[i].flags & dbf::kFieldBinary);
}

Decimal Table::readNumber(int field) const
{
    // Other forms straight, the rest (and the warnings) through number().
    const FieldDef &f = m_header.fields[size_t(field)];
    Decimal value;
    if (!(f.type == FieldType::Numeric || f.type == FieldType::Float) || m_header.nullFlagsLength != 0 ||
        !dbf::hasValue(
            dbf::readNumeric(m_current + m_header.offsets[size_t(field)], f.length, f.decimals, value)))
        value = numberOrZero(field);
    return value;
}

Decimal Table::numberOrZero(int field) const
{
    return number(field).value_or(Decimal());
}

DateTime Table::getDateTime(int field) const
{
    const FieldDef &f = m_header.fields[size_t(field)];
    const uint8_t *slot = m_current + m_header.offsets[size_t(field)];
    if (isNull(field))
        return {};
    dbf::Date3 d;
    int32_t ms = 0;
    if (f.type == FieldType::Date) {
        d = dbf::parseDate(slot);
    } else if (f.type == FieldType::DateTime) {
        dbf::dateTimeOf(slot, m_header.extra[size_t(field)], d, ms);
        if (ms < 0 || ms >= 86400000)
            ms = 0;
    } else {
        return {};
    }
    if (!d.year)
        return {};
    return {Date::fromYmd(d.year, d.month, d.day), ms};
}

} // namespace zv
