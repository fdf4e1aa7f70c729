// Key codes as the key catalogue stores them and key events carry them: a
// key is 65536 plus its virtual-key code, so F1 is 65648 and F12 65659.
#pragma once

#include <cassert>

namespace zv {

inline constexpr int kKeyCodeBase = 65536;
inline constexpr int kVirtualKeyF1 = 0x70;

// The code of function key Fn, n from 1 to 12.
constexpr int functionKeyCode(int n)
{
    assert(n >= 1 && n <= 12 && "function keys run from F1 to F12");
    return kKeyCodeBase + kVirtualKeyF1 + n - 1;
}

} // namespace zv
