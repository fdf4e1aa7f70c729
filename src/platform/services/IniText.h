// A small INI text in UTF-8 (a byte-order mark is skipped): the files that
// set the program's outside services for a run, and the per-user registry
// store. `[Section]` lines open sections, `key=value` lines fill them;
// blank lines and lines starting with ';' or '#' are skipped. Names and
// values lose their surrounding blanks; a value in double quotes keeps what
// is inside them (blanks, or nothing at all). Section and key names compare
// without regard to letter case.
#pragma once

#include "platform/os/Status.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zv {

class IniText {
public:
    using Entries = std::vector<std::pair<std::string, std::string>>;

    static IniText parse(std::string_view text);
    // The file read and parsed; the reason when it cannot be read.
    static Result<IniText> read(const std::string &path);

    bool hasSection(std::string_view section) const;
    // The section names in file order.
    std::vector<std::string> sectionNames() const;
    // The keys of a section in file order; empty when there is none.
    const Entries &section(std::string_view section) const;
    bool has(std::string_view section, std::string_view key) const;
    // "" when the section or the key is missing.
    std::string get(std::string_view section, std::string_view key) const;

private:
    std::vector<std::pair<std::string, Entries>> m_sections;
};

} // namespace zv
