#include "platform/services/Registry.h"

#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/services/IniText.h"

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
    Result<IniText> store = IniText::read(registryFilePath());
    if (!store)
        return {};
    const std::string_view wantedKey = withoutTrailingBackslashes(cKey);
    for (const std::string &key : store->sectionNames()) {
        if (os::sameNameIgnoringCase(withoutTrailingBackslashes(key), wantedKey) &&
            store->has(key, trim(cValueName)))
            return store->get(key, trim(cValueName));
    }
    return {};
}

} // namespace zv
