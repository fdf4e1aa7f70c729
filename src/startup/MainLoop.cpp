// The program's main event loop: every event goes to its target's own
// handling, after the loop's intercepts have had their say.
#include "platform/libs/appframe/Aplikacja.h"
#include "platform/libs/core/Network.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Browser.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"
#include "shell/PierwszyStartUslugi.h"
#include "shell/Skroty.h"
#include "startup/Main.h"
#include "startup/MainLoopRules.h"
#include "startup/StartupState.h"

#include <chrono>
#include <thread>

namespace zv {
namespace {

void pauseHalfASecond()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

bool taxFormOpen()
{
    const Value *v = globals().find("JestFormularz");
    return v && v->isLogical() && v->asLogical();
}

// The open tax form's keyboard block gets the key when the form (or one of
// its pages) has the input focus in the multiple-document interface.
void offerKeyToTaxForm(const EventParam &key)
{
    Globals &g = globals();
    auto opcje = g.objectAs<Object>("Opcje");
    if (!opcje || !equal(opcje->get("interfejs"), Value("MDI")))
        return;
    const Value *formWindow = g.find("OknoFormularza");
    if (!formWindow || formWindow->isNil())
        return;
    if (!taxFormHasFocus())
        return;
    const Value *block = g.find("ObslugaKlawiatury");
    if (block && block->isBlock())
        block->eval({Value(static_cast<long long>(key.toNumber()))});
}

bool keyIsShortcut(const Event &e, Widget &target)
{
    return SKROTYKLAWISZOWE().wlaczone && WykonawcaSkrotow().obsluz(e.mp1, e.mp2, target.id());
}

bool refuseOperation(const std::string &operation)
{
    if (KONTROLAUZYTKOWNIKOW().dostep(operation))
        return false;
    NIEPOWODZENIE(std::string(kRightsRefused) + "\r" + operation);
    return true;
}

void openStartupWindows()
{
    const bool diagnostics = Diagnostyka::instance()->wlaczona;
    if (diagnostics)
        Diagnostyka::instance()->trace("+OknaStartowe");
    otworzOknaStartowe(/*trybBiura=*/startupState().switches.office);
    if (diagnostics)
        Diagnostyka::instance()->trace("-OknaStartowe");
}

// Applies the loop's rule for the event; false drops it. May change the
// event's target (the wheel over a list column goes to the list).
bool intercept(Event &e, Widget &target)
{
    switch (e.code) {
    case ev::kUserPause: pauseHalfASecond(); return true;
    case ev::kSetFocus: {
        auto application = globals().objectAs<Aplikacja>("oApp");
        return !(application && application->ignoreFocus(&target));
    }
    case ev::kKeyboard:
        if (taxFormOpen())
            offerKeyToTaxForm(e.mp1);
        return !keyIsShortcut(e, target);
    case ev::kActivate:
        if (SIEC().wersjaSieciowa) {
            if (auto operation = buttonOperation(target))
                return !refuseOperation(*operation);
        }
        return true;
    case ev::kItemSelected:
        if (SIEC().wersjaSieciowa) {
            for (const std::string &operation : selectionOperations(target)) {
                if (refuseOperation(operation))
                    return false;
            }
        }
        return true;
    // The pointer shape is the front-end's; the target's own handling sets it.
    case ev::kUserSetPointer: return true;
    case ev::kUserRefreshBrowse:
        if (Browser *browse = listBrowseOf(target))
            browse->refreshAll();
        return true;
    case ev::kWheel: {
        scrollTaxForm(e, target);
        Widget *receiver = wheelReceiver(target);
        if (!receiver)
            return false;
        e.target = receiver->id();
        return true;
    }
    // No library of the program takes dropped files or texts: the three
    // drag-and-drop events go to their target.
    case ev::kUserStartupWindows: openStartupWindows(); return true;
    case ev::kUserRunBlock:
        if (const EventBlock *block = e.mp1.block())
            (*block)(e.mp2);
        return true;
    default: return true;
    }
}

} // namespace

void runMainLoop()
{
    Gui &g = gui();
    LoopGuard loop(g);
    int lastCode = 0;
    while (lastCode != ev::kUserQuit) {
        Event e;
        g.fetch(e, /*wait=*/true);
        lastCode = e.code;
        Widget *target = g.find(e.target);
        // An event without a target, user events too, is not handled.
        if (!target)
            continue;
        if (intercept(e, *target))
            g.dispatch(e);
    }
}

} // namespace zv
