#include "platform/libs/taxforms/Formularz.h"

#include "platform/libs/print/Druk.h"

#include <cstdio>

namespace zv {

std::string okresFormularza(int rok, int miesiac)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d", rok, miesiac);
    return buffer;
}

Result<std::string> Formularz::drukuj(const std::string &nazwa) const
{
    return drukujDokument(wydruk(), nazwa.empty() ? proponowanaNazwaWydruku() : nazwa);
}

} // namespace zv
