// Starting another program from the program's own code.
#pragma once

#include <string_view>

namespace zv {

// Starts the program at that path and returns at once; true when it started.
// The text is the program itself, never a command line: no shell sees it and
// it is not split at blanks, so "C:/Program Files/x" or names with ';' or '&'
// start that very file or nothing. A '\' in the path counts as '/'.
bool URUCHOM(std::string_view cProgram);

} // namespace zv
