// The partner's card: the computed contribution table of the partner that
// is current in the selected work area, printed under the person's name.
#pragma once

#include "platform/runtime/Value.h"

namespace zv {

class Window;

// Prints the card from `okno` (the partner list or the partner editor)
// with the month table `months`; a failed print is reported to the user.
void DRUKUJWSPOLNIKA(Window &okno, const ArrayRef &months);

} // namespace zv
