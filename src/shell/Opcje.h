// Reading the options object (the global Opcje) and the other globals the
// main window shows. A missing options object, or one without the member,
// reads as no value, so the window works before the options are loaded.
#pragma once

#include "platform/runtime/Value.h"

#include <string>
#include <string_view>

namespace zv {

// The member of Opcje, or NIL.
Value opcja(std::string_view name);
// True only for a logical true.
bool opcjaLogiczna(std::string_view name);
// Sets the member; false when there is no options object to hold it.
bool ustawOpcje(std::string_view name, const Value &value);
// A global variable, NIL when it was never declared.
Value zmienna(std::string_view name);

} // namespace zv
