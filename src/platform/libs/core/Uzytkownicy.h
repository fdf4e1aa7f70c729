// The users of the network edition and the rights refused to each: one file
// on the server share, read by every workstation at login and kept by the
// office's administrator (with zv-uzytkownicy, see docs/administration.md).
//
// The file is a settings store (SettingsStore.h: INI, Windows-1250 or UTF-8
// with a byte-order mark) with one section per user, named as the user logs
// in (letter case does not matter):
//
//   [anna]
//   Haslo=scrypt:15:8:1:<salt>:<key>     the password's salted slow hash
//   Administrator=tak                     holds every right
//   [jan]
//   Haslo=scrypt:...
//   Odmowa1=Otworzenie okna "Firma"       the rights refused to the user,
//   Odmowa2=Wywołanie w oknie "Stawki VAT" funkcji "Usuń"    one a key
//
// A right is the text the program asks about, for example
// `Otworzenie okna "Firma"` or `Wywołanie w oknie "Stawki VAT" funkcji
// "Usuń"`; every right that is not refused is held. A user without a
// password hash cannot log in.
#pragma once

#include "platform/os/Status.h"
#include "platform/services/SettingsStore.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

struct Uzytkownik {
    std::string nazwa;
    bool administrator = false;
    std::set<std::string> odmowy; // the refused rights
};

class Uzytkownicy {
public:
    static constexpr const char *kPlik = "Uzytkownicy.ini";
    // The environment variable that points a run at another store (scripted
    // runs and tests).
    static constexpr const char *kZmiennaSrodowiska = "ZV_UZYTKOWNICY";

    // The store of a server share: <share>/Uzytkownicy.ini, or the program
    // folder's when no share is given; ZV_UZYTKOWNICY, when set, wins.
    static std::string sciezka(const std::string &serwer, const std::string &katalogProgramu);

    // Reads the store; NotFound when the file is missing.
    static Result<Uzytkownicy> wczytaj(const std::string &path);
    // An empty store that saves to `path` (a new one, or one to fill).
    static Uzytkownicy nowy(const std::string &path);

    // The user when the name and the password match; nullopt otherwise
    // (the caller does not learn which of the two was wrong).
    std::optional<Uzytkownik> zaloguj(std::string_view nazwa, std::string_view haslo) const;

    std::vector<Uzytkownik> lista() const;
    bool istnieje(std::string_view nazwa) const;

    // Changes, written by zapisz(). ustawHaslo also adds a new user.
    Status ustawHaslo(std::string_view nazwa, std::string_view haslo);
    void ustawAdministratora(std::string_view nazwa, bool administrator);
    void odmow(std::string_view nazwa, std::string_view prawo);
    void zezwol(std::string_view nazwa, std::string_view prawo);
    Status zapisz();

    const std::string &path() const { return m_store.path(); }

private:
    explicit Uzytkownicy(SettingsStore store) : m_store(std::move(store)) {}
    std::optional<std::string> section(std::string_view nazwa) const;
    Uzytkownik read(const std::string &section) const;
    std::vector<std::string> refusals(const std::string &section) const;
    void writeRefusals(const std::string &section, const std::vector<std::string> &rights);

    SettingsStore m_store;
};

} // namespace zv
