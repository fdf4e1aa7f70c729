// What the toolbar editor, the shortcut windows and the start-up windows read
// of the rest of the program: the program folder and version, the product's
// name and two options.
#pragma once

#include <string>

namespace zv {

// The program folder, without a trailing separator (KatalogProgramu).
std::string katalogProgramu();
// The program version (the application's cNumerWersji).
std::string numerWersji();
// The product's display name (NazwaProgramu).
std::string nazwaProgramu();
// The option Nowosci of the options object ("" while the options are not
// loaded).
std::string opcjaNowosci();
void ustawOpcjeNowosci(const std::string &value);

// The maker's introductory video.
inline constexpr const char *kAdresFilmu = "https://www.zelvora.pl/ksef";

// The number of toolbar slots (the option maxIloscIkonPaskaNarzedzi), never
// less than 0.
int maxIloscIkonPaska();

// Opens the start-up windows in their order: the update reminder, the change
// history, the backup reminder (not in accounting-office mode) and what's
// new while the user has not switched it off.
void otworzOknaStartowe(bool trybBiura);

class PublicNames;
// Registers the public names of the toolbar editor, the shortcut windows and
// executor, and the start-up windows.
void registerShell2PublicNames(PublicNames &names);

} // namespace zv
