#include "platform/services/Registry.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"

namespace zv {

namespace {

std::string_view trim(std::string_view s)
{
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::string_view withoutTrailingBackslashes(std::string_view key)
{
    key = trim(key);
    while (!key.empty() && key.back() == '\\')
        key.remove_suffix(1);
    return key;
}

} // namespace

std::string userConfigFolder()
{
    auto config = os::environmentVariable("XDG_CONFIG_HOME");
    if (!config || config->empty()) {
        const auto home = os::environmentVariable("HOME");
        config = os::joinPath(home ? *home : std::string("."), ".config");
    }
    return os::joinPath(*config, "zv");
}

std::string registryFilePath()
{
    return os::joinPath(userConfigFolder(), "registry.ini");
}

std::string QUERYREGISTRY(uint32_t nRootKey, std::string_view cKey, std::string_view cValueName)
{
    if (nRootKey != HKEY_CURRENT_USER)
        return {};
    auto contents = os::readWholeFile(registryFilePath());
    if (!contents)
        return {};
    const std::string_view wantedKey = withoutTrailingBackslashes(cKey);
    const std::string_view wantedName = trim(cValueName);
    std::string_view text = *contents;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    bool inKey = false;
    while (!text.empty()) {
        const size_t eol = text.find('\n');
        const std::string_view line = trim(text.substr(0, eol));
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            inKey = os::sameNameIgnoringCase(withoutTrailingBackslashes(line.substr(1, line.size() - 2)),
                                             wantedKey);
            continue;
        }
        const size_t eq = line.find('=');
        if (inKey && eq != std::string_view::npos &&
            os::sameNameIgnoringCase(trim(line.substr(0, eq)), wantedName))
            return std::string(trim(line.substr(eq + 1)));
    }
    return {};
}

} // namespace zv
