// The per-user registry store: values the installation leaves for the
// program, such as "InstPath" under "Software\Zelvora Vintrel\".
//
// It is an INI file, UTF-8, at $XDG_CONFIG_HOME/zv/registry.ini (or
// ~/.config/zv/registry.ini); a section is a key path, '\' between its parts:
//
//   [Software\Zelvora Vintrel]
//   InstPath=/opt/zv
//
// Keys, sections and value names compare without regard to letter case; a
// trailing '\' of a key does not matter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

// The root key of the current user's values, as the caller passes it.
inline constexpr uint32_t HKEY_CURRENT_USER = 0x80000001u;

// The user's configuration folder: $XDG_CONFIG_HOME/zv, or ~/.config/zv.
std::string userConfigFolder();

// The store's file path.
std::string registryFilePath();

// The value's text; "" when the store, the key or the value is missing, and
// for any root other than the current user's.
std::string QUERYREGISTRY(uint32_t nRootKey, std::string_view cKey, std::string_view cValueName);

} // namespace zv
