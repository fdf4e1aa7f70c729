#include "platform/libs/settings/OknoUstawienSQL.h"

#include "platform/db/sql/SqlManager.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/PrzyciskZIkona.h"

#include <cctype>

namespace zv {

namespace {

struct Pola {
    PoleZaznaczenia *wlaczony = nullptr;
    PoleTekstowe *serwer = nullptr;
    PoleTekstowe *port = nullptr;
    PoleTekstowe *baza = nullptr;
    PoleTekstowe *uzytkownik = nullptr;
    PoleTekstowe *haslo = nullptr;
    PoleTekstowe *firma = nullptr;
    PoleZaznaczenia *serwerProgramu = nullptr;
};

bool isNumber(const std::string &text)
{
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::string trimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    while (!s.empty() && s.front() == ' ')
        s.erase(s.begin());
    return s;
}

} // namespace

OknoUstawienSQL::OknoUstawienSQL() : OknoModalne(Size{480, 340}, kTytul) {}

std::shared_ptr<OknoUstawienSQL> OknoUstawienSQL::otworz()
{
    auto okno = gui().open<OknoUstawienSQL>();
    if (!okno)
        return nullptr;
    okno->create();
    okno->zbuduj();
    okno->show();
    return okno;
}

void OknoUstawienSQL::zbuduj()
{
    const SqlSettings &s = sqlServer()->settings();
    Widget *area = drawingArea();
    auto pola = std::make_shared<Pola>();
    pola->wlaczony =
        make<PoleZaznaczenia>(area, Point{10, 300}, "Przechowuj dane w bazie danych SQL", Size{440, 20});
    pola->wlaczony->ustawDana(s.enabled);
    int y = 265;
    auto pole = [&](const char *etykieta, int szerokosc, int dlugosc, const std::string &wartosc) {
        make<Napis>(area, Point{10, y}, etykieta);
        auto *p = make<PoleTekstowe>(area, Point{170, y}, Size{szerokosc, 20}, dlugosc);
        p->ustawDana(wartosc);
        y -= 30;
        return p;
    };
    pola->serwer = pole("Serwer:", 290, 254, s.host);
    pola->port = pole("Port:", 80, 5, s.port);
    pola->baza = pole("Baza danych:", 290, 63, s.database);
    pola->uzytkownik = pole("Użytkownik:", 290, 63, s.user);
    pola->haslo = pole("Hasło:", 290, 254, s.password);
    pola->haslo->unReadable = true;
    pola->firma = pole("Identyfikator firmy:", 80, 9, std::to_string(s.company));
    pola->serwerProgramu = make<PoleZaznaczenia>(
        area, Point{10, 65}, "Serwer programu tego komputera pracuje z serwerem SQL", Size{440, 20});
    pola->serwerProgramu->ustawDana(s.programServer);

    std::weak_ptr<Window> weak = std::static_pointer_cast<Window>(shared_from_this());
    auto *zapisz = make<PrzyciskZIkona>(area, Point{130, 15}, Size{100, 25}, "Zapisz", 80);
    zapisz->activate = [weak, pola](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        const std::string port = trimmed(pola->port->pobierzDana());
        const std::string firma = trimmed(pola->firma->pobierzDana());
        if (!port.empty() && !isNumber(port)) {
            NIEPOWODZENIE("Numer portu serwera SQL musi być liczbą.");
            pola->port->setFocus();
            return;
        }
        if (!isNumber(firma)) {
            NIEPOWODZENIE("Identyfikator firmy musi być liczbą.");
            pola->firma->setFocus();
            return;
        }
        SqlSettings nowe = sqlServer()->settings();
        nowe.enabled = pola->wlaczony->pobierzDana();
        nowe.programServer = pola->serwerProgramu->pobierzDana();
        nowe.host = trimmed(pola->serwer->pobierzDana());
        nowe.port = port;
        nowe.database = trimmed(pola->baza->pobierzDana());
        nowe.user = trimmed(pola->uzytkownik->pobierzDana());
        nowe.password = pola->haslo->pobierzDana();
        nowe.passwordProblem.clear();
        nowe.company = std::stoi(firma);
        if (Status st = changeSqlSettings(std::move(nowe)); !st) {
            NIEPOWODZENIE("Nie zapisano ustawień SQL.\r\n\r\n" + st.message());
            return;
        }
        if (auto w = weak.lock())
            w->destroy();
    };
    auto *anuluj = make<PrzyciskZIkona>(area, Point{250, 15}, Size{100, 25}, "Anuluj", 24);
    anuluj->activate = [weak](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        if (auto w = weak.lock())
            w->destroy();
    };
}

} // namespace zv
