// Gives the GUI a headless front end that plays a script; the test fails when
// the script does not parse.
#pragma once

#include "platform/ui/Gui.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"

#include <gtest/gtest.h>

#include <string_view>

namespace zv::testing {

inline HeadlessFrontEnd &useScript(std::string_view text)
{
    auto fe = HeadlessFrontEnd::fromScriptText(text);
    EXPECT_TRUE(fe) << fe.status().message();
    HeadlessFrontEnd *raw = fe->get();
    gui().setFrontEnd(std::move(*fe));
    return *raw;
}

} // namespace zv::testing
