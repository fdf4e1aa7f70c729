// Who the running code acts for. A macro text stored in the data (a toolbar
// function, a keyboard shortcut, an availability condition, rows a client's
// archive brings) acts for whoever wrote the row, not for the user at the
// keyboard: operations that only the program itself may start, and secrets,
// refuse it. A window that a macro opened acts for the user again once the
// user's own input reaches it.
//
//     MacroScope macro;              // the evaluator, while a text runs
//     ...  UserScope user;           // an event loop handing the user's input on
//     refuseForMacro("Metody Biuro():checkIn nie można wywołać z makra.");
#pragma once

#include <string>
#include <string_view>

namespace zv {

// True while the code now running was started by a macro text and not by
// the user's own action in a window.
bool runningForMacro();

// Throws a RuntimeError with this message when runningForMacro().
void refuseForMacro(const std::string &message);

// Whether `text` is written out in the macro text the running code was
// started by (the outermost one: a text the macro builds and runs may hold
// any value it read). True when no macro runs.
bool writtenInMacroText(std::string_view text);

class MacroScope {
public:
    // `text`: the macro's own text, which must outlive the scope.
    explicit MacroScope(std::string_view text = {});
    ~MacroScope();
    MacroScope(const MacroScope &) = delete;
    MacroScope &operator=(const MacroScope &) = delete;
};

class UserScope {
public:
    UserScope();
    ~UserScope();
    UserScope(const UserScope &) = delete;
    UserScope &operator=(const UserScope &) = delete;

private:
    int m_saved;
    std::string_view m_savedText;
};

} // namespace zv
