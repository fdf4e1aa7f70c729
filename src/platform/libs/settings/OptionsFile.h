// The file the options object keeps its values in: sections of keys with
// text values, read whole and written whole.
#pragma once

#include "platform/runtime/Status.h"

#include <optional>
#include <string>
#include <string_view>

namespace zv {

class OptionsFile {
public:
    OptionsFile();
    ~OptionsFile();

    // NotFound when the file does not exist (the values stay empty).
    Status load(const std::string &path);
    // Replaces the file atomically.
    Status save(const std::string &path);

    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    void set(std::string_view section, std::string_view key, std::string value);

private:
    struct Impl;
    Impl *m_impl;
};

} // namespace zv
