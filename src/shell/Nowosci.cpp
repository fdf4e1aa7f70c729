#include "shell/Nowosci.h"

#include "platform/libs/help/Pomoc.h"
#include "platform/ui/LayoutManager.h"
#include "platform/ui/Napis.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "shell/PierwszyStartUslugi.h"

namespace zv {

namespace {

// A label, then a link, then a closing label, one after another on a row.
void wierszZLaczem(Widget *panel, int y, const std::string &before, const std::string &link,
                   const std::string &after, std::function<void()> action)
{
    auto *first = make<Napis>(panel, Point{0, y}, before);
    const Point at = LayoutManager::flowPos(*first);
    // The link is as wide as its caption.
    auto *button = make<ProstyPrzycisk>(panel, Point{at.x, y}, Size{0, 16}, link);
    button->tabStop = false;
    button->activate = [action = std::move(action)](const EventParam &, const EventParam &,
                                                    PrzyciskZIkona &) {
        if (action)
            action();
    };
    make<Napis>(panel, Point{LayoutManager::flowPos(*button).x, y}, after);
}

} // namespace

bool Nowosci::czyPokazac()
{
    return opcjaNowosci() != kWylaczone;
}

bool Nowosci::init()
{
    ustawOpcjeNowosci("");
    OknoKreatora::init("O nowościach", 105, "KSeF 2.0");
    return true;
}

void Nowosci::content()
{
    m_static = make<Panel>(drawingArea(), Point{80, 20}, Size{410, 160});
    make<Napis>(m_static, Point{0, 140}, "W programie dostępna jest integracja z KSeF 2.0:");
    make<Napis>(m_static, Point{0, 120}, "- wyślesz wystawione faktury do KSeF (interaktywnie i wsadowo),");
    make<Napis>(m_static, Point{0, 100}, "- pobierzesz faktury z KSeF do zaksięgowania,");
    make<Napis>(m_static, Point{0, 80},
                "- skorzystasz z trybu OFFLINE z wykorzystaniem certyfikatu offline.");
    wierszZLaczem(m_static, 20, "Zobacz film wprowadzający w serwisie", "YouTube", ".",
                  [] { OPENWEB(kAdresFilmu); }); // the browser's failure is told by the front-end
    wierszZLaczem(m_static, 0, "Przeczytaj także", "instrukcją", "programu.",
                  [] { Instrukcja("sprzedaz/dokumenty/ksef.html").show(); });
    m_pole = make<PoleZaznaczenia>(drawingArea(), Point{20, 15}, "Nie pokazuj więcej tego okna");
    m_pole->create(92);
}

void Nowosci::zamknij()
{
    if (m_pole && m_pole->pobierzDana())
        ustawOpcjeNowosci(kWylaczone);
    OknoKreatora::zamknij();
}

void Nowosci::dostosuj()
{
    if (m_static)
        m_static->setPos({80, drawingAreaCurrentSize().height - 160 - 50});
    OknoKreatora::dostosuj();
}

} // namespace zv
