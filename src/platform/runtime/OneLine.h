// A value as it may stand on one line of a key=value or sectioned text (the
// portal's texts, lock and contact files): a line break written CR LF
// becomes one blank, and a carriage return or line feed standing alone is
// removed, so that no value can begin a key or a section of its own.
#pragma once

#include <string>
#include <string_view>

namespace zv::text {

std::string oneLine(std::string_view s);

} // namespace zv::text
