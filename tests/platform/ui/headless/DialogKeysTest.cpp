// Keys of a dialog: Esc closes it as its close box would, Enter presses the
// button that accepts it; a modeless window leaves both keys alone, except
// that Esc closes a window inside the main window (a sub-window) as its
// close box would.
#include "platform/ui/Gui.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Napis.h"
#include "platform/ui/OknoModalne.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "support/ScriptedFrontEnd.h"

#include <gtest/gtest.h>

namespace zv::testing {
namespace {

struct Dialog {
    std::shared_ptr<Window> window;
    std::string pressed;
    bool closedByBox = false;

    Dialog(bool modal, int okKey, const std::string &okCaption)
    {
        window = modal ? std::static_pointer_cast<Window>(gui().open<OknoModalne>(Size{300, 100}, "Dialog"))
                       : gui().open<Window>(Size{300, 100}, "Dialog");
        Widget *area = window->drawingArea();
        make<Napis>(area, Point{10, 60}, "Nazwa");
        make<PoleTekstowe>(area, Point{100, 60}, Size{150, 20}, 20);
        auto *cancel = make<PrzyciskZIkona>(area, Point{80, 10}, Size{100, 25}, "Anuluj", 24);
        cancel->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) {
            pressed = "Anuluj";
            window->destroy();
        };
        auto *ok = make<PrzyciskZIkona>(area, Point{190, 10}, Size{100, 25}, okCaption, 2);
        ok->ustawSkrotKlawiszowy(okKey);
        ok->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) {
            pressed = "OK";
            window->destroy();
        };
        window->close = [this] {
            closedByBox = true;
            window->destroy();
        };
        window->show();
    }
};

TEST(DialogKeys, EscClosesADialogAndEnterPressesItsAcceptingButton)
{
    struct Case {
        bool modal;
        bool inMainWindow; // a main window holding sub-windows is open
        int okKey;
        const char *okCaption;
        const char *key;
        const char *pressed;
        bool closedByBox;
    };
    const Case cases[] = {
        {true, false, keys::kF2, "Zapisz", "Enter", "OK", false}, // the button on F2 accepts
        {true, false, 0, "OK", "Enter", "OK", false},             // else the one captioned "OK"
        {true, false, keys::kF2, "Zapisz", "Esc", "", true},
        {false, false, keys::kF2, "Zapisz", "Esc", "", false}, // a modeless window stays
        {false, false, keys::kF2, "Zapisz", "Enter", "", false},
        {false, true, keys::kF2, "Zapisz", "Esc", "", true}, // a sub-window closes
        {false, true, keys::kF2, "Zapisz", "Enter", "", false},
        {true, true, keys::kF2, "Zapisz", "Esc", "", true},
    };
    for (const Case &c : cases) {
        Gui::reset();
        HeadlessFrontEnd &fe =
            useScript(std::string("window \"Dialog\"\nset \"Nazwa\" \"x\"\npress ") + c.key + "\n");
        (void)fe;
        std::shared_ptr<Window> main;
        if (c.inMainWindow) {
            main = gui().open<Window>(Size{800, 600}, "Główne");
            main->hosting = Window::Hosting::SubWindows;
            main->show();
        }
        Dialog dialog(c.modal, c.okKey, c.okCaption);
        STABLEEVENTS();
        try {
            EVENTLOOP(*dialog.window);
        } catch (const ScriptError &) {
            // A window that stays open ends the run once the script is used up.
        }
        const std::string name = std::string(c.key) + (c.modal ? " modal" : " modeless") +
                                 (c.inMainWindow ? " in the main window" : "");
        EXPECT_EQ(dialog.pressed, c.pressed) << name;
        EXPECT_EQ(dialog.closedByBox, c.closedByBox) << name;
        EXPECT_EQ(dialog.window->isDestroyed(), c.modal || c.closedByBox) << name;
    }
    Gui::reset();
}

// Enter on a focused button presses that button, in a dialog too, not the
// dialog's accepting one (Tab to "Anuluj", then Enter, cancels).
TEST(DialogKeys, EnterOnAFocusedButtonPressesThatButton)
{
    for (const bool modal : {true, false}) {
        SCOPED_TRACE(modal ? "modal" : "modeless");
        Gui::reset();
        useScript("window \"Dialog\"\npress Enter\n");
        Dialog dialog(modal, keys::kF2, "Zapisz");
        for (const auto &child : dialog.window->drawingArea()->children()) {
            if (child->caption() == "Anuluj")
                child->setFocus();
        }
        STABLEEVENTS();
        try {
            EVENTLOOP(*dialog.window);
        } catch (const ScriptError &) {
        }
        EXPECT_EQ(dialog.pressed, "Anuluj");
        EXPECT_TRUE(dialog.window->isDestroyed());
    }
    Gui::reset();
}

} // namespace
} // namespace zv::testing
