// Base64 (RFC 4648, with padding): secrets kept in settings, mail headers,
// signed documents stored as text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zv {

std::string toBase64(std::string_view bytes);
// The bytes, or nothing when the text is no Base64. Line breaks and blanks
// between the characters are allowed, as stored documents wrap their lines.
std::optional<std::string> fromBase64(std::string_view text);

} // namespace zv
