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
    // Read from tables other programs wrote; such tables open read-only.
    Varchar = 'V',   // FOX: text of up to the field's width (null flags tell the length)
    Varbinary = 'Q', // FOX: bytes, like Varchar
    Blob = 'W',      // FOX: bytes in the memo file (also dBASE's binary memo 'B')
    General = 'G',   // an OLE object in the memo file
    Picture = 'P',   // FOX: a picture in the memo file
};

struct FieldDef {
    std::string name; // upper case, at most 10 characters (UTF-8)
    FieldType type = FieldType::Character;
    int length = 0;
    int decimals = 0;
};

using FieldList = std::vector<FieldDef>;

} // namespace zv
