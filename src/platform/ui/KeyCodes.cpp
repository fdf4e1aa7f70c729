#include "platform/ui/KeyCodes.h"

#include <array>
#include <cctype>
#include <utility>

namespace zv::keys {
namespace {

constexpr std::array<std::pair<std::string_view, int>, 15> kNamedKeys{{
    {"Backspace", 0x08},
    {"Tab", 0x09},
    {"Enter", 0x0D},
    {"Esc", 0x1B},
    {"Space", 0x20},
    {"PgUp", 0x21},
    {"PgDn", 0x22},
    {"End", 0x23},
    {"Home", 0x24},
    {"Left", 0x25},
    {"Up", 0x26},
    {"Right", 0x27},
    {"Down", 0x28},
    {"Ins", 0x2D},
    {"Del", 0x2E},
}};

constexpr std::array<std::pair<std::string_view, int>, 3> kModifiers{{
    {"Shift", kShift},
    {"Ctrl", kCtrl},
    {"Alt", kAlt},
}};

bool equalNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::optional<int> virtualKeyOf(std::string_view name)
{
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return std::toupper(static_cast<unsigned char>(name[0]));
    for (const auto &[keyName, vk] : kNamedKeys) {
        if (equalNoCase(name, keyName))
            return vk;
    }
    if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
        int n = 0;
        for (char c : name.substr(1)) {
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return std::nullopt;
            n = n * 10 + (c - '0');
            if (n > 24)
                return std::nullopt;
        }
        if (n >= 1)
            return 0x6F + n;
    }
    return std::nullopt;
}

std::string virtualKeyName(int vk)
{
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return std::string(1, static_cast<char>(vk));
    if (vk >= 0x70 && vk <= 0x87)
        return "F" + std::to_string(vk - 0x6F);
    for (const auto &[keyName, code] : kNamedKeys) {
        if (code == vk)
            return std::string(keyName);
    }
    return {};
}

} // namespace

std::optional<int> codeOf(std::string_view name)
{
    int modifiers = 0;
    for (;;) {
        std::size_t plus = name.find('+');
        if (plus == std::string_view::npos || plus == 0)
            break;
        std::string_view part = name.substr(0, plus);
        bool known = false;
        for (const auto &[modName, bit] : kModifiers) {
            if (equalNoCase(part, modName)) {
                modifiers |= bit;
                known = true;
            }
        }
        if (!known)
            return std::nullopt;
        name.remove_prefix(plus + 1);
    }
    std::optional<int> vk = virtualKeyOf(name);
    if (!vk)
        return std::nullopt;
    return kBase + *vk + modifiers;
}

std::string nameOf(int code)
{
    std::string prefix;
    for (const auto &[modName, bit] : kModifiers) {
        if (code & bit) {
            prefix += std::string(modName) + "+";
            code &= ~bit;
        }
    }
    if (code < kBase || code >= kBase + 0x100)
        return {};
    std::string key = virtualKeyName(code - kBase);
    return key.empty() ? std::string() : prefix + key;
}

std::vector<CatalogueKey> catalogue()
{
    std::vector<CatalogueKey> keys;
    auto add = [&keys](const std::string &name) { keys.push_back({name, *codeOf(name)}); };
    for (int n = 1; n <= 12; ++n)
        add("F" + std::to_string(n));
    for (std::string_view mod : {"Shift+", "Ctrl+", "Alt+"}) {
        for (int n = 1; n <= 12; ++n)
            add(std::string(mod) + "F" + std::to_string(n));
    }
    for (std::string_view mod : {"Ctrl+", "Alt+"}) {
        for (char c = 'A'; c <= 'Z'; ++c)
            add(std::string(mod) + c);
        for (char c = '0'; c <= '9'; ++c)
            add(std::string(mod) + c);
    }
    return keys;
}

} // namespace zv::keys
