// The warehouse document positions of every item, read in one pass over the
// positions table in file order and put in the order of its item index
// (item, document date, record number). A walk over all items then reads
// each record once, instead of stepping through the index one scattered
// record at a time.
//
// The pass keeps each position in a short form (its key, three amounts and
// the weighted price's stored bytes), since touching fresh memory is much of
// such a walk's cost. A position the short form cannot hold in full is read
// from the table again when asked for: a receipt correction (whose second
// set of quantity, price and discount only it uses), an amount with more
// digits than fit, and a position written since the pass.
#pragma once

#include "platform/libs/warehouse/FunkcjeMagazynu.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Decimal.h"
#include "platform/runtime/Status.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

class Table;

class ItemPositions {
public:
    // One position as the stock replay reads it; zero for a field that is
    // missing or holds no number, as a query reads it. The second set
    // (iloscRz, cenaRz, rabatRz) is read for receipt corrections only.
    struct Position {
        uint32_t recno = 0;
        KluczDokumentu document; // its symbol padded to three characters
        Decimal ilosc, cena, rabat, iloscRz, cenaRz, rabatRz, cenaWaz;
        std::string storedCenaWaz; // the field's bytes
    };
    // The current record of `table` as a position.
    static Position read(const Table &table);

    // Reads every live record of `table` in natural order, keyed as its
    // order `order` keys them. The table is left past its last record.
    Status load(Table &table, int order);

    // The positions whose key begins with `seek` (UTF-8, the index's seek
    // key), in index order, as numbers for position().
    std::span<const uint32_t> beginningWith(std::string_view seek) const;

    // A position in full, from the pass or read from `table` (which then
    // stands on it).
    Result<Position> position(uint32_t n, Table &table) const;
    // The position was written since the pass: it is read from the table
    // when asked for again.
    void changed(uint32_t n) { m_entries[n].fromTable = true; }

private:
    // A Decimal as units of its own scale, as long as these hold it.
    struct Amount {
        int64_t units;
        int8_t scale;
    };
    static constexpr size_t kStoredBytes = 14;
    struct Entry {
        uint32_t recno;
        int32_t numer;
        int16_t rok;
        int8_t miesiac;
        bool fromTable;
        char symbol[3];
        uint8_t storedLength;
        char stored[kStoredBytes]; // the weighted price's bytes
        int8_t scales[4];
        int64_t units[4]; // ilosc, cena, rabat, cenaWaz
    };
    static bool shorten(const Decimal &value, Amount &out);
    Entry shortened(const Position &p) const;

    std::string_view keyOf(uint32_t n) const
    {
        return std::string_view(m_keys).substr(size_t(n) * m_keyLength, m_keyLength);
    }

    std::vector<Entry> m_entries;  // in file order
    std::string m_keys;            // m_keyLength bytes per entry, in file order
    std::vector<uint32_t> m_order; // the entries in index order
    size_t m_keyLength = 0;
    CodePage m_codePage = CodePage::Cp852;
};

} // namespace zv
