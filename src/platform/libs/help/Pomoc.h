// The Help menu's windows of the application frame. The about box names the
// program and its version (oApp's cNumerWersji); remote help, the online
// update, the support contact, the licence and the privacy-policy windows
// are not part of this build and say so in a notice instead of failing.
#pragma once

#include "platform/runtime/PublicNames.h"

#include <string>

namespace zv {

// The about box's text.
std::string tekstOProgramie();
void OPROGRAMIE();

void registerHelpPublicNames(PublicNames &names);

} // namespace zv
