// What a printed list's cell reads as: an amount or a number, which is
// right-aligned and never broken, or an identifier (a date, NIP, PESEL,
// REGON, an account number, a post code), which reads wrong when split.
// Each is one pass over the bytes.
#pragma once

#include <string_view>

namespace zv {

// Blanks around, an optional sign, digits (in groups of three after the
// first one to three, parted by single spaces, or all together), an
// optional fraction after a point or comma, then an optional "zł" or "%"
// ("1 250,00", "-12,50 zł", "17", "9.75%").
bool readsAsAmount(std::string_view cell);

// Blanks around, up to two capital letters and one blank, a digit, then
// only digits, blanks and . , / - ("PL 526-000-12-46", "00-950", "30.06.2026").
bool readsAsIdentifier(std::string_view cell);

} // namespace zv
