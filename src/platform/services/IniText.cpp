#include "platform/services/IniText.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"

namespace zv {
namespace {

std::string_view trim(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::string_view unquoted(std::string_view value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

IniText IniText::parse(std::string_view text)
{
    IniText ini;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    Entries *current = nullptr;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        const std::string_view line = trim(text.substr(0, eol));
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            ini.m_sections.emplace_back(std::string(trim(line.substr(1, line.size() - 2))), Entries{});
            current = &ini.m_sections.back().second;
            continue;
        }
        const std::size_t eq = line.find('=');
        if (current && eq != std::string_view::npos)
            current->emplace_back(std::string(trim(line.substr(0, eq))),
                                  std::string(unquoted(trim(line.substr(eq + 1)))));
    }
    return ini;
}

Result<IniText> IniText::read(const std::string &path)
{
    Result<std::string> contents = os::readWholeFile(path);
    if (!contents)
        return contents.status();
    return parse(*contents);
}

bool IniText::hasSection(std::string_view section) const
{
    for (const auto &[name, entries] : m_sections) {
        if (os::sameNameIgnoringCase(name, section))
            return true;
    }
    return false;
}

std::vector<std::string> IniText::sectionNames() const
{
    std::vector<std::string> names;
    for (const auto &[name, entries] : m_sections)
        names.push_back(name);
    return names;
}

const IniText::Entries &IniText::section(std::string_view section) const
{
    static const Entries none;
    for (const auto &[name, entries] : m_sections) {
        if (os::sameNameIgnoringCase(name, section))
            return entries;
    }
    return none;
}

bool IniText::has(std::string_view section, std::string_view key) const
{
    for (const auto &[name, value] : this->section(section)) {
        if (os::sameNameIgnoringCase(name, key))
            return true;
    }
    return false;
}

std::string IniText::get(std::string_view section, std::string_view key) const
{
    for (const auto &[name, value] : this->section(section)) {
        if (os::sameNameIgnoringCase(name, key))
            return value;
    }
    return {};
}

} // namespace zv
