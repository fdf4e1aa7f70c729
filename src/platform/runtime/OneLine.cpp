#include "platform/runtime/OneLine.h"

namespace zv::text {

std::string oneLine(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
            out += ' ';
            ++i;
        } else if (s[i] != '\r' && s[i] != '\n') {
            out += s[i];
        }
    }
    return out;
}

} // namespace zv::text
