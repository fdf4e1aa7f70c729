// Polish alphabetical order, as a person looks a name up in a list: "ą"
// right after "a", "ł" after "l", "ż" last, capitals as small letters;
// blanks, digits and signs before letters.
#pragma once

#include <string_view>

namespace zv {

// Whether `a` comes before `b` in that order (UTF-8 texts).
bool polishAlphabetical(std::string_view a, std::string_view b);

} // namespace zv
