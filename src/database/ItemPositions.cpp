#include "database/ItemPositions.h"

#include "platform/db/KeyedWalk.h"
#include "platform/db/Table.h"
#include "platform/os/Memory.h"
#include "platform/runtime/Value.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <numeric>

namespace zv {
namespace {

// The fields a position is read from, looked up once per table. A missing
// field, or one that holds no value, reads as zero or an empty text, as a
// query reads it.
class PositionReader {
public:
    explicit PositionReader(const Table &t) : m_table(t) {}

    ItemPositions::Position read() const
    {
        ItemPositions::Position p;
        p.recno = m_table.recno();
        p.document.rok = static_cast<int>(number(m_rok).toInteger());
        p.document.symbol = text(m_symbol);
        p.document.symbol.resize(3, ' ');
        p.document.miesiac = static_cast<int>(number(m_miesiac).toInteger());
        p.document.numer = static_cast<int>(number(m_numer).toInteger());
        p.ilosc = number(m_ilosc);
        p.cena = number(m_cena);
        p.rabat = number(m_rabat);
        p.iloscRz = number(m_iloscRz);
        p.cenaRz = number(m_cenaRz);
        p.rabatRz = number(m_rabatRz);
        p.cenaWaz = number(m_cenaWaz);
        if (m_cenaWaz >= 0)
            p.storedCenaWaz = m_table.raw(m_cenaWaz);
        return p;
    }

private:
    Decimal number(int field) const
    {
        if (field < 0)
            return Decimal();
        const Value v = m_table.get(field);
        return v.isNumber() ? v.asNumber() : Decimal();
    }
    std::string text(int field) const
    {
        if (field < 0)
            return {};
        const Value v = m_table.get(field);
        return v.isText() ? v.asText() : std::string();
    }

    const Table &m_table;
    const int m_rok = m_table.fieldIndex("ROK"), m_symbol = m_table.fieldIndex("SYMBOL"),
              m_miesiac = m_table.fieldIndex("MIESIAC"), m_numer = m_table.fieldIndex("NUMER"),
              m_ilosc = m_table.fieldIndex("ILOSC"), m_cena = m_table.fieldIndex("CENA"),
              m_rabat = m_table.fieldIndex("RABAT"), m_iloscRz = m_table.fieldIndex("ILOSC_RZ"),
              m_cenaRz = m_table.fieldIndex("CENA_RZ"), m_rabatRz = m_table.fieldIndex("RABAT_RZ"),
              m_cenaWaz = m_table.fieldIndex("CENA_WAZ");
};

template <typename Narrow>
bool fits(int value)
{
    return value >= std::numeric_limits<Narrow>::min() && value <= std::numeric_limits<Narrow>::max();
}

} // namespace

ItemPositions::Position ItemPositions::read(const Table &table)
{
    return PositionReader(table).read();
}

bool ItemPositions::shorten(const Decimal &value, Amount &out)
{
    const int scale = value.scale();
    if (scale < 0 || scale > Decimal::kMaxScale)
        return false;
    long long power = 1;
    for (int i = 0; i < scale; ++i)
        power *= 10;
    try {
        // Exact: the product's scale is the value's, and it is a whole number.
        out.units = (value * Decimal(power)).toInteger();
    } catch (const std::exception &) {
        return false;
    }
    out.scale = static_cast<int8_t>(scale);
    return true;
}

ItemPositions::Entry ItemPositions::shortened(const Position &p) const
{
    Entry e{};
    e.recno = p.recno;
    e.numer = p.document.numer;
    e.rok = static_cast<int16_t>(p.document.rok);
    e.miesiac = static_cast<int8_t>(p.document.miesiac);
    std::memcpy(e.symbol, p.document.symbol.data(), sizeof e.symbol);
    e.storedLength = static_cast<uint8_t>(std::min(p.storedCenaWaz.size(), kStoredBytes));
    std::memcpy(e.stored, p.storedCenaWaz.data(), e.storedLength);
    e.fromTable = rodzajDokumentu(p.document.symbol, kKorektaPrzyjecia) || !fits<int16_t>(p.document.rok) ||
                  !fits<int8_t>(p.document.miesiac) || p.storedCenaWaz.size() > kStoredBytes;
    const Decimal *amounts[] = {&p.ilosc, &p.cena, &p.rabat, &p.cenaWaz};
    for (size_t i = 0; i < std::size(amounts) && !e.fromTable; ++i) {
        Amount a;
        e.fromTable = !shorten(*amounts[i], a);
        e.units[i] = a.units;
        e.scales[i] = a.scale;
    }
    return e;
}

Status ItemPositions::load(Table &table, int order)
{
    m_entries.clear();
    m_keys.clear();
    m_order.clear();
    m_keyLength = 0;
    m_codePage = table.codePage();
    m_entries.reserve(table.recordCount());
    os::mapForWriting(m_entries.data(), m_entries.capacity() * sizeof(Entry));
    const PositionReader reader(table);
    Status walked = walkWithKeys(table, order, [&](std::string_view key) {
        if (m_keys.empty()) {
            m_keyLength = key.size();
            m_keys.reserve(size_t(table.recordCount()) * m_keyLength);
            os::mapForWriting(m_keys.data(), m_keys.capacity());
        }
        m_keys += key;
        m_entries.push_back(shortened(reader.read()));
    });
    if (!walked)
        return walked;

    // Index order: key bytes, then record number (the records were read in
    // ascending numbers, so a stable sort keeps equal keys in that order).
    m_order.resize(m_entries.size());
    std::iota(m_order.begin(), m_order.end(), 0u);
    std::stable_sort(m_order.begin(), m_order.end(),
                     [this](uint32_t a, uint32_t b) { return keyOf(a) < keyOf(b); });
    return Status::ok();
}

std::span<const uint32_t> ItemPositions::beginningWith(std::string_view seek) const
{
    const std::string prefix = encode(seek, m_codePage).bytes;
    if (prefix.size() > m_keyLength)
        return {};
    const auto startsBelow = [this, &prefix](uint32_t n, const std::string &) {
        return keyOf(n).substr(0, prefix.size()) < prefix;
    };
    const auto startsAbove = [this, &prefix](const std::string &, uint32_t n) {
        return prefix < keyOf(n).substr(0, prefix.size());
    };
    const auto first = std::lower_bound(m_order.begin(), m_order.end(), prefix, startsBelow);
    const auto last = std::upper_bound(first, m_order.end(), prefix, startsAbove);
    return {first, last};
}

Result<ItemPositions::Position> ItemPositions::position(uint32_t n, Table &table) const
{
    const Entry &e = m_entries[n];
    if (e.fromTable) {
        if (Status s = table.goTo(e.recno); !s)
            return s;
        return read(table);
    }
    Position p;
    p.recno = e.recno;
    p.document = KluczDokumentu{e.rok, std::string(e.symbol, sizeof e.symbol), e.miesiac, e.numer};
    Decimal *amounts[] = {&p.ilosc, &p.cena, &p.rabat, &p.cenaWaz};
    for (size_t i = 0; i < std::size(amounts); ++i)
        *amounts[i] = Decimal::fromUnits(e.units[i], e.scales[i]);
    p.storedCenaWaz.assign(e.stored, e.storedLength);
    return p;
}

} // namespace zv
