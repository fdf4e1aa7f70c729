#include "platform/libs/core/login/Logowanie.h"

#include "platform/libs/core/Network.h"
#include "platform/libs/core/Uzytkownicy.h"
#include "platform/libs/core/login/OknoLogowania.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/services/Ustawienia.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"

namespace zv {
namespace {

constexpr const char *kStore = "Ustawienia";
constexpr const char *kUserKey = "Uzytkownik";
constexpr const char *kServerKey = "Serwer";

std::string programFolder()
{
    const Value *folder = globals().find("KatalogProgramu");
    return folder && folder->isText() ? folder->asText() : std::string();
}

} // namespace

Logowanie &Logowanie::instance()
{
    return session().component<Logowanie>();
}

void Logowanie::oknoLogowania()
{
    SettingsStore remembered = USTAWIENIA::ini(kStore);
    auto window = gui().open<OknoLogowania>(*this);
    if (!window)
        return;
    // A user named at the start ("-f user@source") comes first.
    window->prefill(uzytkownik.empty() ? remembered.get(kSekcja, kUserKey) : uzytkownik,
                    remembered.get(kSekcja, kServerKey));
    window->show();
    EVENTLOOP(*window);
    if (!window->zalogowano())
        return;
    remembered.update(kSekcja, kUserKey, uzytkownik);
    remembered.update(kSekcja, kServerKey, cSerwer);
    // The login holds for this run all the same.
    if (Status saved = remembered.save(); !saved)
        NIEPOWODZENIE("Nie można zapamiętać użytkownika i serwera w pliku " + remembered.path() + ": " +
                      saved.message());
}

std::string Logowanie::zaloguj(const std::string &nazwa, const std::string &haslo, const std::string &serwer)
{
    const std::string name = text::trim(nazwa);
    const std::string share = text::trim(serwer);
    if (name.empty())
        return "Podaj nazwę użytkownika.";
    if (!share.empty() && !os::folderExists(share))
        return "Nie odnaleziono katalogu serwera \"" + share + "\".";
    const std::string path = Uzytkownicy::sciezka(share, programFolder());
    Result<Uzytkownicy> users = Uzytkownicy::wczytaj(path);
    if (!users && users.status().kind() == Status::Kind::NotFound)
        return "Nie odnaleziono listy użytkowników \"" + path +
               "\". Listę zakłada administrator programem zv-uzytkownicy.";
    if (!users)
        return "Nie można odczytać listy użytkowników \"" + path + "\": " + users.status().message();
    const std::optional<Uzytkownik> user = users.value().zaloguj(name, haslo);
    if (!user)
        return "Nieprawidłowa nazwa użytkownika lub hasło.";
    uzytkownik = user->nazwa;
    cSerwer = share;
    KONTROLAUZYTKOWNIKOW().ustaw(*user);
    return {};
}

void Logowanie::wyloguj()
{
    uzytkownik.clear();
}

} // namespace zv
