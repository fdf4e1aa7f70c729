// Program version texts ("2026.5.4.5199"): the normal form two versions are
// compared in, and which of two versions is the newer.
#pragma once

#include <string>
#include <string_view>

namespace zv {

// The first `parts` numeric parts of a version, without leading zeros,
// joined by full stops; missing parts count as 0 ("2026.05" with 3 gives
// "2026.5.0"). Anything that is not a digit separates parts. `format` is
// accepted for the callers' sake and changes nothing: equal versions give
// equal texts, which is all the callers rely on.
std::string normalizujNumerWersji(std::string_view cVersion, std::string_view format = "C2", int parts = 3);

// True when `other` is a later version than `program`, part by part as
// numbers.
bool nowszyNumerWersji(std::string_view program, std::string_view other);

} // namespace zv
