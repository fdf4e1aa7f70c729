// Translation of document texts into the company's document language,
// between TXTBEGIN and TXTEND. The program's texts are Polish; a language
// without a dictionary (every language here: none is installed) gives the
// texts unchanged.
#pragma once

#include <string>
#include <string_view>

namespace zv {

void TXTLANGUAGE(std::string_view language);
void TXTBEGIN();
void TXTDOCUMENT(std::string_view document);
std::string TXTTRANSLATE(std::string_view text);
void TXTEND();

} // namespace zv
