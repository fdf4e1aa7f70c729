// Index key expressions: fields joined with "+", with UPPER(), DTOS() and
// STR(n[, len[, dec]]), as the data dictionary writes them
// ("NAZWA+DTOS(DATA)", "UPPER(NAZWA_SKR)", "STR(ROK,4)+SYMBOL"). A key is
// built from the record's stored bytes (code page 852 in our tables), so
// keys sort in the stored order, and every key of one expression has the
// same length.
#pragma once

#include "platform/db/DbfFormat.h"
#include "platform/runtime/Status.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

class KeyExpression {
public:
    static Result<KeyExpression> compile(std::string_view text, const dbf::Header &header);

    const std::string &text() const { return m_text; }
    int length() const { return m_length; }
    // Writes length() key bytes for the record.
    void evaluate(const uint8_t *record, uint8_t *out) const;

    // A number as the key's first part stores it (a numeric field or STR());
    // empty when the key does not start with a number.
    std::string numberKey(int64_t mantissa, int scale) const;

private:
    enum class Kind { Raw, Str };
    struct Part {
        Kind kind = Kind::Raw;
        int offset = 0;      // in the record
        int fieldLength = 0; // bytes in the record
        int fieldDecimals = 0;
        int length = 0;   // bytes in the key
        int decimals = 0; // STR
        bool upper = false;
        bool numeric = false;
    };
    std::string m_text;
    const std::array<uint8_t, 256> *m_upper = nullptr; // of the table's code page
    std::vector<Part> m_parts;
    int m_length = 0;
};

} // namespace zv
