// Index key expressions of the catalogue, parsed into parts that the index
// builder concatenates into one key of stored bytes:
//
//   key   := part { "+" part }
//   part  := FIELD                 the field's stored bytes (C: padded text)
//          | STR(FIELD, width)     a number right-aligned in `width` characters
//          | DTOS(FIELD)           a date as YYYYMMDD (blanks when empty)
//          | UPPER(FIELD)          text in upper case
//
// Names and function words ignore letter case; blanks between tokens are allowed.
#pragma once

#include "platform/runtime/Status.h"

#include <string>
#include <string_view>
#include <vector>

namespace zv {

struct KeyPart {
    enum class Kind { Field, Str, Dtos, Upper };
    Kind kind = Kind::Field;
    std::string field; // upper case
    int width = 0;     // Str only
};

Result<std::vector<KeyPart>> parseIndexKey(std::string_view expression);

} // namespace zv
