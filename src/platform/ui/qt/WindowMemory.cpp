#include "platform/ui/qt/WindowMemory.h"

#include "platform/runtime/Session.h"
#include "platform/services/Ustawienia.h"
#include "platform/ui/Kreator.h"
#include "platform/ui/OknoEdycji.h"
#include "platform/ui/OknoModalne.h"
#include "platform/ui/Plan.h"
#include "platform/ui/Window.h"

#include <cxxabi.h>

#include <charconv>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

namespace zv::qt {
namespace {

constexpr const char *kStore = "Okna";
constexpr const char *kSection = "Polozenie";

std::string className(const std::type_info &type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                 std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// The classes the program opens as they are, with a title of its own.
bool isGeneralClass(const std::type_info &type)
{
    return type == typeid(Window) || type == typeid(OknoNormalne) || type == typeid(OknoModalne) ||
           type == typeid(Plan) || type == typeid(OknoEdycji) || type == typeid(Kreator);
}

// A key holds no character that the settings file gives a meaning.
std::string keySafe(std::string text)
{
    for (char &c : text) {
        if (c == '=' || c == '[' || c == ']' || c == ';' || c == '\r' || c == '\n')
            c = '_';
    }
    return text;
}

// The settings file, once the start has named the core folder; before that
// (or in a run without one) no place is kept or read.
std::optional<std::string> storePath()
{
    const Value *core = globals().find("KatalogCore");
    if (!core || !core->isText() || core->asText().empty())
        return std::nullopt;
    return USTAWIENIA::storePath(core->asText(), kStore);
}

} // namespace

std::string windowMemoryKey(const Window &window)
{
    const std::type_info &type = typeid(window);
    std::string key = className(type);
    if (isGeneralClass(type))
        key += ":" + window.title();
    return keySafe(std::move(key));
}

std::string placeText(const RememberedPlace &place)
{
    const QRect &r = place.frame;
    return std::to_string(r.x()) + ";" + std::to_string(r.y()) + ";" + std::to_string(r.width()) + ";" +
           std::to_string(r.height()) + ";" + (place.maximised ? "1" : "0");
}

std::optional<RememberedPlace> placeFromText(const std::string &text)
{
    std::vector<int> numbers;
    const char *at = text.data();
    const char *end = text.data() + text.size();
    while (at < end) {
        int value = 0;
        auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc() || (next < end && *next != ';'))
            return std::nullopt;
        numbers.push_back(value);
        at = next < end ? next + 1 : next;
    }
    if (numbers.size() != 5 || numbers[2] <= 0 || numbers[3] <= 0 || (numbers[4] != 0 && numbers[4] != 1))
        return std::nullopt;
    return RememberedPlace{QRect(numbers[0], numbers[1], numbers[2], numbers[3]), numbers[4] == 1};
}

std::optional<RememberedPlace> recallPlace(const std::string &key)
{
    const std::optional<std::string> path = storePath();
    if (!path)
        return std::nullopt;
    const SettingsStore store = SettingsStore::open(*path);
    if (!store.loadStatus())
        return std::nullopt;
    return placeFromText(store.get(kSection, key));
}

Status rememberPlace(const std::string &key, const RememberedPlace &place)
{
    const std::optional<std::string> path = storePath();
    if (!path)
        return Status::ok();
    SettingsStore store = SettingsStore::open(*path);
    if (!store.loadStatus())
        return store.loadStatus();
    store.update(kSection, key, placeText(place));
    return store.save();
}

} // namespace zv::qt
