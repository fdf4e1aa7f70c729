// KATALOGIPROGRAMU(): the program's own folders. Archives of the current
// company live under the program folder, apart from its data root (which
// they copy): "<program>/Archiwum/<company>/Dzienne/" and ".../Miesięczne/",
// the company being the office company's name or "Firma podstawowa".
#pragma once

#include <string>
#include <string_view>

namespace zv {

struct KatalogiProgramu {
    // "Dzienne" or "Miesięczne": that kind's folder, ending with a separator.
    static std::string archiwum(std::string_view kind);
};

} // namespace zv
