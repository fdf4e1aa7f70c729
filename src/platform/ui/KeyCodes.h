// One key-code scheme for keyboard events, buttons' function keys and the key
// catalogue: a key is 65536 plus its virtual-key code (F1 is 65648, F2 65649,
// F10 65657, Enter 65549), plus 16777216 with Shift, 33554432 with Ctrl and
// 67108864 with Alt held. Names read "F2", "Ctrl+F2", "Alt+X", "Enter".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv::keys {

constexpr int kBase = 65536;
constexpr int kShift = 1 << 24;
constexpr int kCtrl = 1 << 25;
constexpr int kAlt = 1 << 26;

constexpr int fromVirtualKey(int vk)
{
    return kBase + vk;
}
constexpr int functionKey(int n)
{
    return kBase + 0x6F + n;
} // F1 .. F24

constexpr int kF1 = functionKey(1);
constexpr int kF2 = functionKey(2);
constexpr int kF3 = functionKey(3);
constexpr int kF4 = functionKey(4);
constexpr int kF5 = functionKey(5);
constexpr int kF6 = functionKey(6);
constexpr int kF7 = functionKey(7);
constexpr int kF8 = functionKey(8);
constexpr int kF9 = functionKey(9);
constexpr int kF10 = functionKey(10);
constexpr int kF11 = functionKey(11);
constexpr int kF12 = functionKey(12);
constexpr int kBackspace = fromVirtualKey(0x08);
constexpr int kTab = fromVirtualKey(0x09);
constexpr int kEnter = fromVirtualKey(0x0D);
constexpr int kEscape = fromVirtualKey(0x1B);
constexpr int kSpace = fromVirtualKey(0x20);
constexpr int kPageUp = fromVirtualKey(0x21);
constexpr int kPageDown = fromVirtualKey(0x22);
constexpr int kEnd = fromVirtualKey(0x23);
constexpr int kHome = fromVirtualKey(0x24);
constexpr int kLeft = fromVirtualKey(0x25);
constexpr int kUp = fromVirtualKey(0x26);
constexpr int kRight = fromVirtualKey(0x27);
constexpr int kDown = fromVirtualKey(0x28);
constexpr int kInsert = fromVirtualKey(0x2D);
constexpr int kDelete = fromVirtualKey(0x2E);

// "Ctrl+F2" -> 33620017; letters and digits are their upper-case virtual keys.
// Names compare without regard to case; nullopt for an unknown name.
std::optional<int> codeOf(std::string_view name);
// The inverse of codeOf; "" for a code outside the scheme.
std::string nameOf(int code);

struct CatalogueKey {
    std::string name;
    int code;
};
// The keys a user may bind to a function, in the order the catalogue lists them.
std::vector<CatalogueKey> catalogue();

} // namespace zv::keys
