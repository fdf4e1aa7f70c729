#include "platform/libs/translator/Tlumacz.h"

namespace zv {

void TXTLANGUAGE(std::string_view) {}

void TXTBEGIN() {}

void TXTDOCUMENT(std::string_view) {}

std::string TXTTRANSLATE(std::string_view text)
{
    return std::string(text);
}

void TXTEND() {}

} // namespace zv
