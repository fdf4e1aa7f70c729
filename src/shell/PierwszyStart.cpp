#include "shell/PierwszyStart.h"

#include "platform/libs/appframe/AppQuit.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/PoleOpisu.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "shell/PierwszyStartUslugi.h"

namespace zv {

bool PierwszyStart::init()
{
    OknoKreatoraModalne::init("Pierwszy start", 82);
    return true;
}

void PierwszyStart::content()
{
    auto *text = make<PoleOpisu>(drawingArea(), Point{80, 45}, Size{410, 175}, false);
    text->ustawDana(
        "Witamy w programie " + nazwaProgramu() +
        "!\r\n\r\n"
        "Jeżeli po raz pierwszy chcesz skorzystać z programu, bądź nie posiadasz wykonanej kopii "
        "bezpieczeństwa powinieneś nacisnąć przycisk \"Nowa firma\".\r\n\r\n"
        "Jeżeli zainstalowałeś program na nowym komputerze i chcesz odtworzyć dane z kopii "
        "bezpieczeństwa powinieneś skorzystać z przycisku \"Mam archiwum\".\r\n\r\n"
        "Przed rozpoczęciem pracy z programem możesz również zapoznać się z instrukcją programu. W "
        "tym celu naciśnij przycisk \"Instrukcja\".");

    auto button = [this](int x, int width, const char *caption, int icon, std::function<void()> action) {
        auto *b = make<PrzyciskZIkona>(drawingArea(), Point{x, 10}, Size{width, 25}, caption, icon);
        b->activate = [action = std::move(action)](const EventParam &, const EventParam &, PrzyciskZIkona &) {
            action();
        };
        return b;
    };
    m_nowaFirma = button(10, 112, "Nowa firma", 6, [this] {
        dialogResult = 1;
        destroy();
    });
    button(132, 113, "   Mam archiwum", 48, [this] {
        dialogResult = 2;
        destroy();
    });
    button(255, 112, "Instrukcja", 49, [] {
        if (const Value *manual = globals().find("oInstrukcja"); manual && manual->isObject())
            manual->asObject()->send("show");
    });
    oPrzyciskZamknij = button(377, 113, "Zamknij", 24, [this] { zamknij(); });
}

int PierwszyStart::showDialog()
{
    dialogResult = 3;
    show();
    if (m_nowaFirma)
        m_nowaFirma->setFocus();
    else
        setFocus();
    EVENTLOOP(*this);
    if (dialogResult == 3)
        APPQUIT(1);
    return dialogResult;
}

void PierwszyStart::zamknij()
{
    dialogResult = 3;
    OknoKreatoraModalne::zamknij();
}

} // namespace zv
