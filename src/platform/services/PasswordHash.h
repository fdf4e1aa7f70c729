// Passwords kept to be checked, never to be read back: a salted slow hash
// (scrypt of OpenSSL's libcrypto). The stored text is
//   scrypt:<log2 N>:<r>:<p>:<salt, base64>:<derived key, base64>
// with a random 16-byte salt per password and a 32-byte key; the cost is
// stored with it, so a later, higher cost still reads older texts.
#pragma once

#include "platform/os/Status.h"

#include <string>
#include <string_view>

namespace zv {

// The stored text of a new password (a fresh salt every time).
Result<std::string> hashPassword(std::string_view password);

// True when the password is the one the stored text was made from; false
// for another password and for a text that is no stored password.
bool passwordMatches(std::string_view password, std::string_view stored);

} // namespace zv
