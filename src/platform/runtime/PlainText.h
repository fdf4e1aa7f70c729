// Whether bytes read from a file are lines of text (settings, notes), or
// the bytes of another kind of file or of damage.
#pragma once

#include <string>
#include <string_view>

namespace zv::text {

// Why `bytes` are no lines of text: the first control byte other than a
// tab or a line break, by value and place ("bajt 0x00 na pozycji 3"); ""
// when there is none.
std::string controlByteIn(std::string_view bytes);

} // namespace zv::text
