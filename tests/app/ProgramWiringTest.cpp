// The program's own wiring, built as the executable builds it: every hook
// that a lower layer leaves to the program is filled.
#include "app/Program.h"
#include "platform/db/Xbase.h"
#include "platform/libs/appframe/AppQuit.h"
#include "platform/libs/core/fields/PoleNipu.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/OknoEdycjiOpcji.h"

#include "support/ScriptedFrontEnd.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zv;

TEST(ProgramWiring, EveryHookIsFilled)
{
    resetSession();
    HeadlessFrontEnd &front = zv::testing::useScript("");
    // As main does: the front-end's process end, then the program.
    wireProcessEnd(&front);
    wireProgram();
    EXPECT_TRUE(hasExitProcedure()) << "every ending runs the exit procedure";
    EXPECT_TRUE(hasProcessEnd()) << "the front-end ends the process";
    EXPECT_TRUE(gui().quit) << "the front-end's quit ends through the exit procedure";
    EXPECT_TRUE(tablePool().resolver()) << "tables are found through the data dictionary";
    EXPECT_TRUE(OknoEdycjiOpcji::pages().saved) << "the options editor saves the options";
    EXPECT_TRUE(PoleNipu::rejestr) << "NIP fields look companies up in the public registers";
    // A run-time error reaches the user as a failure box instead of ending
    // the program.
    EXPECT_NO_THROW(session().errorHandler()(RuntimeError("Przykładowy błąd")));
    const auto &shown = front.transcript();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const std::string &line) {
        return line.rfind("NIEPOWODZENIE: ", 0) == 0 && line.find("Przykładowy błąd") != std::string::npos;
    })) << ::testing::PrintToString(shown);
    setExitProcedure({});
    setProcessEnd({});
    resetSession();
}
