// The main loop's rules that need no window: the operation texts of the
// network edition's rights check, and which buttons it asks about.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zv {

class Browser;
class Widget;

inline constexpr const char *kRightsRefused =
    "Nie posiadasz wystarczających uprawnień aby skorzystać z opcji:";

// `Wywołanie w oknie "<window>" funkcji "<caption>"`, the caption trimmed.
std::string callOperation(const std::string &windowName, const std::string &caption);
// Whether a button with this caption is asked about: not empty once
// trimmed, and not the exit button. The exit caption compares exactly: a
// longer caption that begins with it is asked about like any other.
bool captionNeedsRight(const std::string &caption);

// The operation of a pressed button of a list window, when the rights
// check applies to it.
std::optional<std::string> buttonOperation(Widget &button);
// The operations of the list window's buttons that run the same action as
// the list's item selection (Plan::wyborWierszaJak), in button order.
std::vector<std::string> selectionOperations(Widget &list);
// The list browse a refresh event's target holds.
Browser *listBrowseOf(Widget &target);
// Where a wheel event goes: a list column hands it to its list; a column
// outside any list drops it (nullptr).
Widget *wheelReceiver(Widget &target);
// Scrolls the open tax form when the wheel turned inside it.
struct Event;
void scrollTaxForm(const Event &e, Widget &target);
// Whether the open tax form (its window or one of its pages) has the focus.
bool taxFormHasFocus();

} // namespace zv
