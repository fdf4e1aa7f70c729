// Polish texts for the errors of system calls (errno values), shown to the
// user in place of the system's English strings. Every message of the
// program that tells a failed system call takes its reason from here.
#pragma once

#include <string>

namespace zv::os {

// An errno: the causes a user meets (full disk, no rights, missing file, a
// failing disk, a file in use) in words, any other with its number.
std::string systemErrorText(int errnoValue);

} // namespace zv::os
