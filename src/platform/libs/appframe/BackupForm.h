// The form the backup and the restore windows share: the description, the
// archive file, an optional password and the action and cancel buttons.
#pragma once

#include <functional>
#include <string>

namespace zv {

class PoleTekstowe;
class Window;

// The width of the backup and restore windows, which the form fills.
inline constexpr int kBackupFormWidth = 640;

struct BackupForm {
    PoleTekstowe *file = nullptr;
    PoleTekstowe *password = nullptr;
};

// "Wybierz..." beside the file field opens a chooser: one to save a new
// archive (`forSaving`) or one to open an existing archive.
BackupForm buildBackupForm(Window &window, const std::string &description, const std::string &proposedFile,
                           bool forSaving, const std::string &actionCaption, std::function<void()> action,
                           std::function<void()> cancel);

// Moves every file of `from` into `to`, merging folders; a file already in
// `to` stays and the incoming one is dropped. True when everything moved.
bool moveTreeInto(const std::string &from, const std::string &to);

} // namespace zv
