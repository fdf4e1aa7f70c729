// Base64 (RFC 4648, with padding) for binary values kept in text: settings
// stores and table fields.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zv {

std::string toBase64(std::string_view bytes);
// nullopt for a text that is not base64.
std::optional<std::string> fromBase64(std::string_view text);

} // namespace zv
