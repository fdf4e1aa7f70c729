// What is wrong with a PESEL typed into the owner editor. The field takes
// any value unique to the person, so a wrong number is saved as it is: the
// user is only told, plainly, what looks wrong with it.
#pragma once

#include <string>
#include <string_view>

namespace zv {

// The fault of the number ("" when it is a right PESEL, or empty): not 11
// digits, no real birth date in it, or a check digit that does not match.
std::string peselFault(std::string_view pesel);

// Tells the user of the fault, if any.
void tellPeselFault(std::string_view pesel);

} // namespace zv
