// Arbitrary bytes as a macro text: parsing must end in a tree or a syntax
// error, never in a crash, a hang or unbounded memory.
#include "platform/runtime/macro/MacroParser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char *>(data), size);
    zv::ParsedMacro parsed = zv::parseMacro(text);
    if (parsed.root)
        (void)zv::dumpTree(*parsed.root);
    return 0;
}
