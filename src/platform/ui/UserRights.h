// The user's rights as the window bases ask for them, by the operation's
// text (`Otworzenie okna "Stawki VAT"`). The window layer keeps no rights of
// its own: the network edition's rights control above it hands its check in
// at login. Until then, and outside the network edition, every right is held.
#pragma once

#include <functional>
#include <string>

namespace zv {

using RightCheck = std::function<bool(const std::string &operation)>;

// The check the window bases ask from now on; an empty one holds every right.
void handInRightCheck(RightCheck check);
// Whether the user holds the right to `operation`.
bool holdsRight(const std::string &operation);

} // namespace zv
