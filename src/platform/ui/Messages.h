// Message boxes and questions, shown through the front-end. Each returns
// when the user closed the box. Texts use CR LF between lines.
#pragma once

#include <string>
#include <vector>

namespace zv {

void NIEPOWODZENIE(const std::string &text);
void POWIADOMIENIE(const std::string &text);
// True only for yes.
bool PYTANIE(const std::string &text);
// A question whose yes loses or overwrites data: the default button (Enter)
// is no. True only for yes.
bool PYTANIEDOMYSLNIENIE(const std::string &text);
// Shows the text and ends the program with exit code 1.
[[noreturn]] void BLADKRYTYCZNY(const std::string &text);
// A question the user can switch off; once switched off it answers as the
// user last did, without showing anything, in this run and the next ones
// (the choice is kept in the "Ustawienia" store, section "Pytania").
bool PYTANIEZMOZLIWOSCIAUKRYCIA(const std::string &text);
// A notice the user can switch off for the future (kept as above).
void POWIADOMIENIEZMOZLIWOSCIAUKRYCIA(const std::string &text);
// A yes/no question that closes itself after `seconds` (0: the default of 10)
// with the answer no. True only for yes.
bool PYTANIENACZAS(const std::string &text, int seconds = 0);
// The same for a question whose yes loses data: the default button is no.
bool PYTANIENACZASDOMYSLNIENIE(const std::string &text, int seconds = 0);
// A notice that closes itself after `seconds` (0: the default of 10).
void POWIADOMIENIENACZAS(const std::string &text, int seconds = 0);
// The number of the button chosen, 1 first; 0 when the box was closed.
int PYTANIECUSTOMOWE(const std::string &text, const std::string &title,
                     const std::vector<std::string> &captions);

// The mixed-case spellings some callers use.
inline void Powiadomienie(const std::string &text)
{
    POWIADOMIENIE(text);
}
inline bool Pytanie(const std::string &text)
{
    return PYTANIE(text);
}

} // namespace zv
