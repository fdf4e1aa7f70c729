#include "platform/libs/core/login/OknoLogowania.h"

#include "platform/libs/core/Network.h"
#include "platform/libs/core/login/Logowanie.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PrzyciskZIkona.h"

#include <algorithm>

namespace zv {
namespace {

constexpr Size kSize{420, 200};
constexpr int kLabelX = 10;
constexpr int kFieldX = 120;
constexpr Size kFieldSize{280, 20};

PoleTekstowe *labelledField(Widget *area, int y, const char *label, int maxLength)
{
    auto *caption = make<Napis>(area, Point{kLabelX, y + 2}, label);
    auto *field = make<PoleTekstowe>(area, Point{kFieldX, y}, kFieldSize, maxLength);
    field->oNapis = caption;
    return field;
}

} // namespace

OknoLogowania::OknoLogowania(Logowanie &login) : OknoModalne(kSize, "Logowanie"), m_login(login) {}

bool OknoLogowania::init()
{
    Widget *area = drawingArea();
    m_user = labelledField(area, 160, "Użytkownik", 50);
    m_password = labelledField(area, 130, "Hasło", 128);
    m_password->unReadable = true;
    m_server = labelledField(area, 100, "Serwer", 250);
    make<Napis>(area, Point{kFieldX, 78}, "katalog udostępniony na serwerze; puste: ten komputer");

    auto *login = make<PrzyciskZIkona>(area, Point{200, 10}, Size{100, 25}, "Zaloguj", 25);
    login->ustawSkrotKlawiszowy(keys::kF2);
    login->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) { zaloguj(); };
    auto *cancel = make<PrzyciskZIkona>(area, Point{310, 10}, Size{90, 25}, "Anuluj", 24);
    cancel->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) { closeRequested(); };
    return true;
}

void OknoLogowania::prefill(const std::string &user, const std::string &server)
{
    m_user->ustawDana(user);
    m_server->ustawDana(server);
    (user.empty() ? m_user : m_password)->setFocus();
}

void OknoLogowania::zaloguj()
{
    std::string password = m_password->pobierzDana();
    m_password->ustawDana("");
    const std::string refusal = m_login.zaloguj(m_user->pobierzDana(), password, m_server->pobierzDana());
    std::fill(password.begin(), password.end(), '\0');
    if (!refusal.empty()) {
        NIEPOWODZENIE(refusal);
        m_password->setFocus();
        return;
    }
    m_loggedIn = true;
    destroy();
}

void OknoLogowania::closeRequested()
{
    // Giving up leaves the network edition; the start then stops.
    SIEC().wersjaSieciowa = false;
    destroy();
}

} // namespace zv
