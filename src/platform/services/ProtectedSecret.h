// Secrets the program must keep between runs (archive passwords, the
// password of a closing report) are never stored in clear. protectSecret
// turns the secret into a text that can go into a settings store or a table
// field; revealSecret gives the secret back.
//
// The text is "zvs1:" + base64(nonce[12] + ciphertext + tag[16]), AES-256-GCM
// under a random per-user key. The key lives in the user's configuration
// folder ($XDG_CONFIG_HOME/zv/secret.key, or ~/.config/zv/secret.key),
// 32 bytes, created on first use with mode 0600 in a 0700 folder. Another
// user, or a copy of the settings on another computer, cannot read the
// secret back: revealSecret then fails, and the caller asks for the
// password again.
//
// An empty secret means "no password" and is stored as the empty text.
#pragma once

#include "platform/os/Status.h"

#include <string>
#include <string_view>

namespace zv {

// The key file's path.
std::string secretKeyFilePath();

// The stored form of the secret; fails when the key cannot be read or made
// (the secret is then not to be stored at all).
Result<std::string> protectSecret(std::string_view secret);

// The secret of a stored form; fails for a text that was altered, made with
// another key, or is not a stored form at all.
Result<std::string> revealSecret(std::string_view stored);

// The same under the key of a key file shared by every user account that
// may read it: the secrets of a program folder that several accounts use
// (the SQL server's password). A missing key file is made, readable by its
// owner and its group (mode 0640; its group is the folder's when the
// folder passes its group on, as a folder with the set-group-ID bit does).
Result<std::string> protectSecretWithKeyFile(std::string_view secret, const std::string &keyFile);
Result<std::string> revealSecretWithKeyFile(std::string_view stored, const std::string &keyFile);

// True for a text protectSecret made (its prefix); the empty text counts.
bool isProtectedSecret(std::string_view stored);

} // namespace zv
