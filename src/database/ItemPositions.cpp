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

    // `secondSet`: also the quantity, price and discount only a receipt
    // correction uses.
    ItemPositions::Position read(bool secondSet) const
    {
        ItemPositions::Position p;
        p.recno = m_table.recno();
        p.document.rok = static_cast<int>(number(m_rok).toInteger());
        text(m_symbol, p.document.symbol);
        p.document.symbol.resize(3, ' ');
        p.document.miesiac = static_cast<int>(number(m_miesiac).toInteger());
        p.document.numer = static_cast<int>(number(m_numer).toInteger());
        p.ilosc = number(m_ilosc);
        p.cena = number(m_cena);
        p.rabat = number(m_rabat);
        if (secondSet) {
            p.iloscRz = number(m_iloscRz);
            p.cenaRz = number(m_cenaRz);
            p.rabatRz = number(m_rabatRz);
        }
        p.cenaWaz = number(m_cenaWaz);
        if (m_cenaWaz.index >= 0)
            p.storedCenaWaz = m_table.raw(m_cenaWaz.index);
        return p;
    }

private:
    struct Field {
        int index;
        FieldType type;
    };
    Field field(std::string_view name) const
    {
        const int index = m_table.fieldIndex(name);
        return {index, index < 0 ? FieldType::Character : m_table.fields()[size_t(index)].type};
    }
    // A number field's value straight from the record; any other field as
    // a query reads it.
    Decimal number(Field f) const
    {
        if (f.index < 0)
            return Decimal();
        if (f.type == FieldType::Numeric || f.type == FieldType::Float)
            return m_table.getNumber(f.index);
        const Value v = m_table.get(f.index);
        return v.isNumber() ? v.asNumber() : Decimal();
    }
    void text(Field f, std::string &out) const
    {
        out.clear();
        if (f.index < 0 || m_table.isNull(f.index))
            return;
        if (f.type == FieldType::Character) {
            m_table.getText(f.index, out);
            return;
        }
        const Value v = m_table.get(f.index);
        if (v.isText())
            out = v.asText();
    }

    const Table &m_table;
    const Field m_rok = field("ROK"), m_symbol = field("SYMBOL"), m_miesiac = field("MIESIAC"),
                m_numer = field("NUMER"), m_ilosc = field("ILOSC"), m_cena = field("CENA"),
                m_rabat = field("RABAT"), m_iloscRz = field("ILOSC_RZ"), m_cenaRz = field("CENA_RZ"),
                m_rabatRz = field("RABAT_RZ"), m_cenaWaz = field("CENA_WAZ");
};

template <typename Narrow>
bool fits(int value)
{
    return value >= std::numeric_limits<Narrow>::min() && value <= std::numeric_limits<Narrow>::max();
}

} // namespace

ItemPositions::Position ItemPositions::read(const Table &table)
{
    return PositionReader(table).read(true);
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
        m_entries.push_back(shortened(reader.read(false)));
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
