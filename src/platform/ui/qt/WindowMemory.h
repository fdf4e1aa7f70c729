// Where the user left a sub-window: its frame's place and size in the
// sub-window area (top-left corner, Qt's terms) and whether it was
// maximised, kept per kind of window between runs in the settings store
// "Okna" (section "Polozenie", one key a window: "x;y;width;height;0|1").
// Nothing is kept or read while the start has not named the core folder.
#pragma once

#include "platform/runtime/Status.h"

#include <QRect>

#include <optional>
#include <string>

namespace zv {
class Window;
}

namespace zv::qt {

struct RememberedPlace {
    QRect frame; // the frame's normal geometry, maximised or not
    bool maximised = false;
};

// The name a window is remembered by: its class, which stays the same while
// its title may show a record; with the title for a window of a general
// class that the program fills in (a plain window or list, say).
std::string windowMemoryKey(const Window &window);

// What was remembered for `key`; nothing when nothing was, or it cannot be read.
std::optional<RememberedPlace> recallPlace(const std::string &key);
// Keeps the place for the next time; the settings file is replaced atomically.
Status rememberPlace(const std::string &key, const RememberedPlace &place);

// The text kept for a place, and back; nothing for a malformed text.
std::string placeText(const RememberedPlace &place);
std::optional<RememberedPlace> placeFromText(const std::string &text);

} // namespace zv::qt
