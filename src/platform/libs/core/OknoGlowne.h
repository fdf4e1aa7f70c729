// Messages the other libraries send to the main window after they changed
// what it shows.
#pragma once

#include <string_view>

namespace zv {

// Sends `message` to the main window in `GOkno`. Nothing happens before the
// main window exists, or when it does not answer the message: it then keeps
// what it showed.
void powiadomOknoGlowne(std::string_view message);

} // namespace zv
