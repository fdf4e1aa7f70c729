#include "shell/PowiadomienieOArchiwum.h"

#include "platform/runtime/Session.h"
#include "platform/services/Ustawienia.h"
#include "platform/ui/PoleOpisu.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "shell/PowiadomienieOAktualizacjach.h"

namespace zv {

namespace {

PrzyciskZIkona *przycisk(Widget *area, int x, int width, const char *caption, int icon,
                         std::function<void()> action)
{
    auto *b = make<PrzyciskZIkona>(area, Point{x, 10}, Size{width, 25}, caption, icon);
    b->activate = [action = std::move(action)](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        action();
    };
    return b;
}

} // namespace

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
    m_tekst = make<PoleOpisu>(drawingArea(), Point{80, 45}, Size{400, 175}, false);
    m_tekst->ustawDana(
        "Kopia bezpieczeństwa danych " + state +
        ".\r\n\r\n"
        "Jeżeli nie będziesz wykonywać kopii bezpieczeństwa, w przypadku utraty dostępu do komputera "
        "lub programu możesz utracić wszystkie dane.\r\n\r\n"
        "Zalecamy regularne wykonywanie kopii bezpieczeństwa na zewnętrznym nośniku danych.\r\n\r\n"
        "Nośnik danych powinien być prawidłowo zabezpieczony aby zapewnić możliwość przywrócenia "
        "danych.");
    Widget *area = drawingArea();
    m_przyciski = {przycisk(area, 130, 100, "Ustawienia", 157,
                            [] {
                                if (const auto &options = uslugiPowloki().otworzOpcje)
                                    options("Archiwum");
                            }),
                   przycisk(area, 240, 140, "Wykonaj kopię", 25, [this] {
                       destroy();
                       if (const auto &backup = uslugiPowloki().kopiaBezpieczenstwa)
                           backup();
                   })};
    oPrzyciskZamknij = przycisk(area, 390, 100, "Odłóż", 78, [this] { zamknij(); });
}

void PowiadomienieOArchiwum::dostosuj()
{
    const Size area = drawingAreaCurrentSize();
    if (m_tekst)
        m_tekst->setSize({area.width - 90, area.height - 95});
    if (m_przyciski.size() == 2) {
        m_przyciski[0]->setPos({area.width - 370, 10});
        m_przyciski[1]->setPos({area.width - 260, 10});
    }
    OknoInformacyjne::dostosuj();
}

} // namespace zv
