#include "shell/PowiadomienieOArchiwum.h"

#include "database/BackUp.h"
#include "platform/runtime/Session.h"
#include "platform/services/Ustawienia.h"
#include "platform/ui/Gui.h"
#include "platform/ui/OknoEdycjiOpcji.h"
#include "shell/PierwszyStartUslugi.h"
#include "shell/PowiadomienieOAktualizacjach.h"

namespace zv {

bool PowiadomienieOArchiwum::potrzebneArchiwum()
{
    SettingsStore store = USTAWIENIA::ini("Ustawienia", true);
    const int n = interwalDni(store.get("Archiwum", "Interwał"));
    const Date d = dataUstawien(store.get("Archiwum", "Ostatnie"));
    return d.addDays(n) <= today();
}

std::optional<long> PowiadomienieOArchiwum::iloscDniOdArchiwum()
{
    SettingsStore store = USTAWIENIA::ini("Ustawienia", true);
    const Date d = dataUstawien(store.get("Archiwum", "Ostatnie"));
    if (d.isEmpty())
        return std::nullopt;
    const long days = today().daysSince(d);
    if (days > 1000)
        return std::nullopt;
    return days;
}

bool PowiadomienieOArchiwum::init()
{
    if (!potrzebneArchiwum())
        return false;
    otworz("Kopia bezpieczeństwa", 25);
    return true;
}

void PowiadomienieOArchiwum::content()
{
    const std::optional<long> days = iloscDniOdArchiwum();
    const std::string state = days ? "została ostatnio wykonana " + std::to_string(*days) + " dni temu"
                                   : "nigdy nie została wykonana";
    utworzTekst("Kopia bezpieczeństwa danych " + state +
                ".\r\n\r\n"
                "Jeżeli nie będziesz wykonywać kopii bezpieczeństwa, w przypadku utraty dostępu do komputera "
                "lub programu możesz utracić wszystkie dane.\r\n\r\n"
                "Zalecamy regularne wykonywanie kopii bezpieczeństwa na zewnętrznym nośniku danych.\r\n\r\n"
                "Nośnik danych powinien być prawidłowo zabezpieczony aby zapewnić możliwość przywrócenia "
                "danych.");
    dodajPrzycisk(130, 100, "Ustawienia", 157, [] { OknoEdycjiOpcji::Stworz("Archiwum"); });
    dodajPrzycisk(240, 140, "Wykonaj kopię", 25, [this] {
        destroy();
        if (auto backup = gui().open<BackUp>())
            backup->show();
    });
    // "Odłóż" takes the place of the close button.
    oPrzyciskZamknij = przycisk(390, 100, "Odłóż", 78, [this] { destroy(); });
}

} // namespace zv
