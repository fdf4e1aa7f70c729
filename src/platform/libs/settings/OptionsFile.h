// The file the options object keeps its values in: sections of keys with
// text values, read whole and written whole.
//
//   [Section]
//   Key=value
//
// UTF-8, one entry a line; a value runs to the end of its line (line
// breaks inside values are written as \n, and a backslash as \\). Section
// and key names compare without regard to letter case and keep the
// spelling of their first writer.
#pragma once

#include "platform/runtime/Status.h"

#include <map>
#include <memory>
#include <vector>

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
    // No section was read (a file that is blank or holds only comments).
    bool empty() const;

    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    void set(std::string_view section, std::string_view key, std::string value);
    // Every key of a section with its value, in file order.
    std::vector<std::pair<std::string, std::string>> section(std::string_view section) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace zv
