// The main window's side panel: the functions of the catalogue FUNKCJE
// whose condition holds (the same functions the toolbar may show), each a
// button under the heading of its group; pressing one runs the function's
// macro text as a toolbar button does.
#pragma once

#include <string>
#include <string_view>

namespace zv {

class Panel;

// Builds the panel's content anew; the number of functions shown.
int wypelnijPanelFunkcji(Panel &panel);

// The heading a function of the catalogue stands under.
std::string grupaFunkcji(std::string_view funkcja);

} // namespace zv
