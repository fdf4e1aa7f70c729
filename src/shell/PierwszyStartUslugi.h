// What the toolbar editor, the shortcut windows and the start-up windows need
// from the rest of the program: the program folder and version, two options,
// the toolbar rebuild and the actions of the reminders' buttons. The start-up
// fills them in once the main window and the options exist; until then each
// one reads the session's global variables or does nothing.
#pragma once

#include <functional>
#include <string>

namespace zv {

struct UslugiPowloki {
    // The program folder, without a trailing separator (KatalogProgramu).
    std::function<std::string()> katalogProgramu;
    // The program version (the application's cNumerWersji).
    std::function<std::string()> numerWersji;
    // The product's display name (NazwaProgramu).
    std::function<std::string()> nazwaProgramu;
    // The number of toolbar slots (the option maxIloscIkonPaskaNarzedzi).
    std::function<int()> maxIloscIkon;
    // The option Nowosci of the options object.
    std::function<std::string()> opcjaNowosci;
    std::function<void(const std::string &)> ustawOpcjeNowosci;
    // Rebuilds the main window's toolbar from the store.
    std::function<void()> przebudujPasek;
    // Opens the options editor at a page ("Uaktualnienie", "Archiwum").
    std::function<void(const std::string &)> otworzOpcje;
    // The online update check.
    std::function<void()> sprawdzWersje;
    // Starts a backup.
    std::function<void()> kopiaBezpieczenstwa;
    // Shows the program manual, at a page when one is given.
    std::function<void(const std::string &)> pokazInstrukcje;
    // Opens a web address in the desktop's browser.
    std::function<void(const std::string &)> otworzStrone;
    // The maker's web site and the introductory video (settings).
    std::string adresStrony = "https://www.zelvora.pl";
    std::string adresFilmu = "https://www.zelvora.pl/ksef";
};

// The session's services, with the defaults described above on first use.
UslugiPowloki &uslugiPowloki();

// The number of toolbar slots, never less than 0.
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
