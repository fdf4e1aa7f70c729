// One named settings store: an INI file of sections and keys with text
// values. A missing key reads as the empty text; "tak" means yes.
//
// File format (written; the reader also takes LF line ends and blanks
// around names and values):
//   [Section]\r\n
//   Key=Value\r\n
//   ;comment lines and unknown lines are kept as they are
// Section and key names compare without regard to letter case (Polish
// letters included). The bytes are Windows-1250, as in the text files that
// other programs exchange with us; a value that code page cannot hold makes
// the whole file UTF-8 with a byte-order mark, which the reader recognises,
// so no text is ever lost. A line break inside a value is stored as a blank:
// a value can never start a key or a section of its own.
//
// save() re-reads the file and applies only this store's own updates, so two
// stores of one file (two windows, two programs) do not undo each other's
// keys, and it replaces the file atomically: an interrupted save leaves the
// previous file whole.
#pragma once

#include "platform/os/Status.h"

#include <string>
#include <string_view>
#include <vector>

namespace zv {

class SettingsStore {
public:
    // An empty store that saves to `path`.
    explicit SettingsStore(std::string path = {});
    // Reads `path`; a missing file gives an empty store. A file that exists
    // but cannot be read gives a store that refuses to save (so it cannot
    // overwrite settings it never saw) and reports why.
    static SettingsStore open(const std::string &path);

    std::string get(std::string_view cSection, std::string_view cKey) const;
    // "tak" (any letter case) is yes.
    bool isYes(std::string_view cSection, std::string_view cKey) const;
    // The named sections, in file order, each once.
    std::vector<std::string> sections() const;
    // The keys of a section, in file order.
    std::vector<std::string> keys(std::string_view cSection) const;
    void update(std::string_view cSection, std::string_view cKey, std::string_view cText);
    Status save();

    const std::string &path() const { return m_path; }
    const Status &loadStatus() const { return m_loadStatus; }

    // The file's text form, for tests and for stores kept in memory.
    static SettingsStore fromBytes(std::string_view bytes);
    std::string toBytes() const;

private:
    struct Line {
        std::string key; // empty for a comment or unknown line
        std::string value;
        std::string raw; // the line as read, for comment and unknown lines
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };
    struct Update {
        std::string section, key, value;
    };

    void set(std::string_view section, std::string_view key, std::string_view value);
    const Line *find(std::string_view section, std::string_view key) const;

    std::string m_path;
    Status m_loadStatus;
    std::vector<Section> m_sections; // the first may be nameless: lines before any section
    std::vector<Update> m_updates;   // since the store was read or saved
};

} // namespace zv
