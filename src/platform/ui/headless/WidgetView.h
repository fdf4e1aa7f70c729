// What a scripted user reads in a window: its widgets and its list, one
// transcript line each (the formats are described in
// docs/scripted-runs.md).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zv {

class Browser;
class Field;
class Window;

namespace headless {

// "WIDOK: title {x, y} {w, h}", then an "ELEMENT: ..." line for every
// widget, parents before children, indented two blanks a level.
std::vector<std::string> windowView(Window &window);

// The window's fields, parents before children: `show` writes the place of a
// field without a number in the form as #N, N counted from 1 in this order,
// and `tick #N` (set, pick) reaches it.
std::vector<Field *> fieldsOf(Window &window);

// A menu caption as the user reads it: without the mnemonic mark '~' and
// without the key name after the tab.
std::string menuCaption(std::string_view caption);

// "LISTA: heading | heading", then "WIERSZ n: cell | cell" for every row,
// the current row marked "WIERSZ n*: ..."; a picture cell shows as
// "[ikona n]" (its icon number).
std::vector<std::string> listView(Browser &list);

} // namespace headless
} // namespace zv
