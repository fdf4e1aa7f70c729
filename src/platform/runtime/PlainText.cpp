#include "platform/runtime/PlainText.h"

#include <cstdio>

namespace zv::text {

std::string controlByteIn(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') {
            char text[48];
            std::snprintf(text, sizeof text, "bajt 0x%02X na pozycji %zu", unsigned(c), i + 1);
            return text;
        }
    }
    return {};
}

} // namespace zv::text
