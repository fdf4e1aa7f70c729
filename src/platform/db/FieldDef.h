// One field of a table layout, as the data dictionary declares it and as a
// DBF header stores it.
#pragma once

#include <string>
#include <vector>

namespace zv {

enum class FieldType : char {
    Character = 'C', // text, fixed width, code page 852 on disk
    Numeric = 'N',   // decimal number as right-aligned text
    Float = 'F',     // like Numeric
    Date = 'D',      // YYYYMMDD, blanks when empty
    Logical = 'L',   // T/F/?, blank when empty
    Memo = 'M',      // block number into the .dbt/.fpt memo file
    Integer = 'I',   // FOX: 4-byte little-endian integer
    Binary = 'B',    // FOX: 8-byte IEEE double
    Currency = 'Y',  // FOX: 8-byte integer, 4 implied decimals
    DateTime = 'T',  // FOX: two 4-byte integers (Julian day, milliseconds)
};

struct FieldDef {
    std::string name; // upper case, at most 10 characters
    FieldType type = FieldType::Character;
    int length = 0;
    int decimals = 0;
};

using FieldList = std::vector<FieldDef>;

} // namespace zv
