// Text helpers on UTF-8 strings. Lengths and positions count characters,
// not bytes: "Paź" is three long. Positions are 1-based, as the program's
// algorithms count them. Blanks are the space character.
#pragma once

#include "platform/runtime/Decimal.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zv::text {

std::size_t length(std::string_view s);
// Well-formed UTF-8 (every sequence complete; no check for overlong forms).
bool isUtf8(std::string_view s);
// The first / last n characters (all of them when shorter; "" for n <= 0).
std::string left(std::string_view s, long n);
std::string right(std::string_view s, long n);
// `count` characters from character `start` (1 is the first; a negative
// start counts from the end, -1 being the last). Without a count: to the end.
std::string substr(std::string_view s, long start, std::optional<long> count = std::nullopt);

std::string trim(std::string_view s); // blanks off both ends
std::string trimLeft(std::string_view s);
std::string trimRight(std::string_view s);
bool isBlank(std::string_view s); // empty or blanks only

// Brought to exactly n characters: filled with `fill` (one character) on the
// left / right, or cut to its first n characters when longer.
std::string padLeft(std::string_view s, long n, std::string_view fill = " ");
std::string padRight(std::string_view s, long n, std::string_view fill = " ");

// Case of Polish and other Latin letters ("zażółć" <-> "ZAŻÓŁĆ").
std::string upper(std::string_view s);
std::string lower(std::string_view s);

// Non-exact comparison, the runtime's default for `=`: a text equals every
// text it begins with, so every text equals "".
bool equal(std::string_view a, std::string_view b);
// Exact comparison (`==`): the whole texts are equal.
bool equalExact(std::string_view a, std::string_view b);

// Number as text with `decimals` digits after a point, no blanks.
std::string fromNumber(const Decimal &n, int decimals);
// Number at the start of the text, as the runtime's Val reads it: leading
// blanks skipped, digits read up to the first character that does not
// belong to a number; 0 when there is none. "12.50 zł" gives 12.50.
Decimal toNumber(std::string_view s);

} // namespace zv::text

namespace zv {

// A number as text without blanks. Without nDec it shows the number's own
// scale (an N(10,2) value of 4000 gives "4000.00"); with nLen alone it shows
// no decimals; with nDec it is rounded to nDec decimals. nLen never cuts the
// number: one wider than nLen still comes out whole.
std::string STRTRIM(const Decimal &n, std::optional<int> nLen = std::nullopt,
                    std::optional<int> nDec = std::nullopt);

} // namespace zv
