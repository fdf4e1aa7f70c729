// Lines typed at the standard input: a secret is read with the terminal's
// echo switched off, so it never shows on the screen (when the input is not
// a terminal, the line is read as it comes).
#pragma once

#include "platform/os/Status.h"

#include <string>
#include <string_view>

namespace zv::os {

bool inputIsTerminal();
// Shows the prompt on the standard error (at a terminal) and reads one line
// without its line end; NotFound at the end of the input.
Result<std::string> readSecretLine(std::string_view prompt);

} // namespace zv::os
