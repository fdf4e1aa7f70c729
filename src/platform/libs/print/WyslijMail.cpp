#include "platform/libs/print/WyslijMail.h"

#include "platform/services/Files.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Napis.h"
#include "platform/ui/OknoModalne.h"
#include "platform/ui/PoleOpisu.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PrzyciskZIkona.h"

namespace zv {

void WyslijMail::pokaz()
{
    auto okno = gui().open<OknoModalne>(Size{620, 460}, kTytul);
    if (!okno)
        return;
    okno->create();
    Widget *area = okno->drawingArea();
    make<Napis>(area, Point{10, 420}, "Do:");
    auto *adres = make<PoleTekstowe>(area, Point{100, 420}, Size{500, 20}, 254);
    adres->ustawDana(cAdresDo);
    make<Napis>(area, Point{10, 390}, "Temat:");
    auto *temat = make<PoleTekstowe>(area, Point{100, 390}, Size{500, 20}, 254);
    temat->ustawDana(cTemat);
    make<Napis>(area, Point{10, 360}, "Treść:");
    auto *tresc = make<PoleOpisu>(area, Point{100, 160}, Size{500, 220}, true);
    tresc->ustawDana(cTresc);
    // One attachment a line, whole, in a box that scrolls when they are many.
    std::string zalaczniki;
    for (const std::string &path : aZalacznik)
        zalaczniki += (zalaczniki.empty() ? "" : "\r\n") + FILENAME(path);
    make<Napis>(area, Point{10, 135}, "Załączniki:");
    make<PoleOpisu>(area, Point{100, 65}, Size{500, 85})->ustawDana(zalaczniki);
    if (!cInfoOZalacznikach.empty())
        make<Napis>(area, Point{100, 40}, cInfoOZalacznikach, Size{500, 20});
    std::weak_ptr<OknoModalne> weak = okno;
    auto *wyslij = make<PrzyciskZIkona>(area, Point{200, 10}, Size{100, 25}, "Wyślij", 80);
    wyslij->activate = [this, weak, adres, temat, tresc](const EventParam &, const EventParam &,
                                                         PrzyciskZIkona &) {
        cAdresDo = adres->pobierzDana();
        cTemat = temat->pobierzDana();
        cTresc = tresc->pobierzDana();
        lWyslij = true;
        if (bOk)
            bOk();
        if (auto w = weak.lock())
            w->destroy();
    };
    auto *anuluj = make<PrzyciskZIkona>(area, Point{320, 10}, Size{100, 25}, "Anuluj", 24);
    anuluj->activate = [weak](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        if (auto w = weak.lock())
            w->destroy();
    };
    okno->show();
    EVENTLOOP(*okno);
}

} // namespace zv
