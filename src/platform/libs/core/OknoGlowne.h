// What the libraries and the windows ask of the main window in `GOkno`: the
// refresh after they changed what it shows, its count of open windows and
// the closing of them.
#pragma once

#include <string_view>

namespace zv {

// Sends `message` to the main window in `GOkno`. Nothing happens before the
// main window exists, or when it does not answer the message: it then keeps
// what it showed.
void powiadomOknoGlowne(std::string_view message);

// The main window's count of open windows (GOkno:IloscOkien); 0 before the
// main window exists and after it is gone.
int iloscOtwartychOkien();
// Closes them (GOkno:ZamknijOkna); nothing without a main window. False
// when a window stayed open (the user kept an editor with unsaved changes):
// the caller then does not go on.
bool zamknijOtwarteOkna();

} // namespace zv
