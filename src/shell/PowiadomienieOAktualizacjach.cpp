#include "shell/PowiadomienieOAktualizacjach.h"

#include "platform/libs/help/Pomoc.h"
#include "platform/libs/settings/OptionPages.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/services/Ustawienia.h"
#include "platform/ui/OknoEdycjiOpcji.h"

#include <charconv>

namespace zv {

int interwalDni(const std::string &text)
{
    return static_cast<int>(reminderIntervalDays(text));
}

Date dataUstawien(const std::string &text)
{
    Result<Date> d = Date::parse(text::trim(text));
    return d ? *d : Date();
}

namespace {

std::string wersja()
{
    return numerWersji();
}

} // namespace

bool PowiadomienieOAktualizacjach::potrzebnaAktualizacja()
{
    SettingsStore store = USTAWIENIA::ini("Ustawienia", true);
    std::string w = store.get("Aktualizacja", "Wersja");
    Date d = dataUstawien(store.get("Aktualizacja", "Data"));
    const int n = interwalDni(store.get("Aktualizacja", "Interwał"));
    const std::string current = wersja();
    if (w != current) {
        d = today();
        store.update("Aktualizacja", "Wersja", current);
        store.update("Aktualizacja", "Data", d.format('.'));
        (void)store.save();
    }
    return d.addDays(n) <= today();
}

long PowiadomienieOAktualizacjach::iloscDniOdAktualizacji()
{
    SettingsStore store = USTAWIENIA::ini("Ustawienia", true);
    return today().daysSince(dataUstawien(store.get("Aktualizacja", "Data")));
}

bool PowiadomienieOAktualizacjach::init()
{
    if (!potrzebnaAktualizacja())
        return false;
    otworz("Powiadomienie o aktualizacjach", 126);
    return true;
}

void PowiadomienieOAktualizacjach::content()
{
    const long days = iloscDniOdAktualizacji();
    utworzTekst(
        "Twój program został ostatnio uaktualniony " + std::to_string(days) +
        " dni temu. Od tego czasu mogła zostać opublikowana nowsza wersja programu zawierająca najnowsze "
        "zmiany "
        "w prawie uwzględniające np. nowe wzory formularzy podatkowych PIT oraz VAT, nowe funkcje "
        "usprawniające "
        "pracę programu bądź poprawki programu.\r\n\r\n"
        "Nie zwlekaj! Uaktualnij swój program już dziś!\r\n\r\n"
        "Dostęp do Internetu jest wymagany w celu aktualizacji programu.\r\n\r\n"
        "Jeżeli nie możesz pobrać uaktualnienia, spróbuj je pobrać ze strony " +
        kAdresStrony +
        ", z menu Pomoc/Zelvora \"Vintrel\" w Internecie lub skontaktuj się z producentem programu.");
    dodajPrzycisk(280, 100, "Uaktualnij", 34, [this] {
        destroy();
        SPRAWDZWERSJE();
    });
    dodajPrzycisk(170, 100, "Ustawienia", 157, [] { OknoEdycjiOpcji::Stworz(kUpdatePage); });
    dodajPrzycisk(390, 100, "Odłóż", 78, [this] { destroy(); });
}

} // namespace zv
