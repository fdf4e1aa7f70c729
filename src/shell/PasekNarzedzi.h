// The parts of the main window's toolbar that stand on their own: the list
// of configured buttons in the "Pasek Narzedzi" store, the functions'
// availability conditions, the launcher of toolbar functions and the texts
// of the status indicators.
#pragma once

#include "platform/runtime/Value.h"
#include "platform/services/SettingsStore.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

// The store's name has a plain "e"; the one section in it has "ę".
inline constexpr std::string_view kMagazynPaska = "Pasek Narzedzi";
inline constexpr std::string_view kSekcjaPaska = "Pasek Narzędzi";
inline constexpr std::string_view kSeparator = "Separator";
// How an apostrophe travels inside a quoted macro literal.
inline constexpr std::string_view kApostrof = "@apo@";

// "Przycisk 1", "Przycisk 2", ...
std::string kluczPrzycisku(int slot);
// The configured entries, slot 1 up to the first empty one, never past `n`.
std::vector<std::string> wpisyPaska(const SettingsStore &store, int n);

std::string zakodujApostrofy(std::string_view macro);
std::string odkodujApostrofy(std::string_view encoded);

// An empty condition always holds; otherwise the macro's value must not
// be empty (false, zero, blank text and no value are). A syntax or run-time
// error is thrown as a RuntimeError.
bool warunekSpelniony(std::string_view condition);

// Runs one toolbar function: the encoded macro text is decoded, trimmed,
// compiled and run. While one runs, further calls return at once. A macro
// that fails goes to the session's error handler; the busy state ends
// whatever happens.
void uruchomZPaskaNarzedzi(std::string_view encoded);
bool paskiemZajety();

// "Paź '24": three letters of the month's name, a blank, an apostrophe and
// the year's last two digits. `miesiace` is the array of month names (MiesiacE).
std::string tekstOkresu(const Value &miesiace, int miesiac, int rok);
// The notes preview: the first 15 characters and "..." when longer, "Brak"
// for no text or blanks only.
std::string podgladNotatek(const std::optional<std::string> &notes);

// The notice shown the first time the unposted documents are switched on.
extern const std::string kPowiadomienieONiezaksiegowanych;

} // namespace zv
