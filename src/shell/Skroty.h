// The keyboard-shortcut executor (public name SKROTYKLAWISZOWE): the main
// loop offers it every key press; a key bound in SKROTY runs the bound
// function's macro text.
#pragma once

#include "platform/ui/Event.h"

#include <optional>
#include <string>

namespace zv {

class WykonawcaSkrotow {
public:
    // True when mp1 is a bound key and its macro has been run (the event is
    // then dropped); a run-time error of the macro goes to the session's
    // error handler, and the key still counts as handled.
    bool obsluz(const EventParam &mp1, const EventParam &mp2, WidgetId target);

    // The macro text bound to a key code; nothing when the key is not bound
    // or the table cannot be opened.
    static std::optional<std::string> makroKlawisza(long kod);
};

// Runs a binding's macro text as a try-out: a failure is shown in the
// failure box with the trimmed text; false then.
bool wyprobujSkrot(const std::string &makro);

// The failure text of a binding whose macro failed.
std::string komunikatBleduSkrotu(const std::string &makro);

} // namespace zv
