// The scripted user's script: one step a line, used in order. The format is
// described in docs/scripted-runs.md.
#pragma once

#include "platform/runtime/Status.h"
#include "platform/ui/EventParam.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv::headless {

struct Step {
    enum class Kind {
        Window,
        Set,
        Tick,
        Untick,
        Pick,
        Press,
        Tab,
        Close,
        Answer,
        Menu,
        Show,
        Choose,
        Focus,
        Event,
        File
    };
    // Default: the button Enter presses (no for a question whose yes loses
    // data, the first button of a question with buttons of its own).
    enum class AnswerKind { Yes, No, Default, Number, Caption, Closed };

    Kind kind = Kind::Window;
    int line = 0;       // in the script file, from 1
    std::string source; // the line as written, for messages
    std::string window; // the window the step acts in (Window: the one awaited)

    // Set, Tick, Untick, Pick: the field, by number or by label / caption;
    // Pick also takes `list`, the window's list browser, and `tree`, its
    // tree view (the item named by its captions, '/' between them). Show
    // and Choose: `list` for the window's list.
    std::optional<int> fieldNumber;
    // #N: the window's N-th field, as `show` numbers the fields that have no
    // number in the form.
    std::optional<int> fieldIndex;
    std::string fieldLabel;
    bool onList = false;
    bool onTree = false;
    // Set: the text typed. Pick: the item, by number or text. Press: the
    // caption (quoted), the hint (byHint) or the key name (unquoted). Tab:
    // the caption. Menu: the captions from the menu to the item, '/'
    // between them. Choose: the row number. Event: the code.
    std::string text;
    std::optional<int> number;
    // Choose: the cell's column in an editable list, from 1 (a double click
    // on that cell); none for the row as a whole.
    std::optional<int> column;
    bool isKey = false;
    bool byHint = false;
    // Event: its two parameters.
    EventParam mp1;
    EventParam mp2;

    // Answer: the answer; File: Caption with the path in `text`, or Closed.
    AnswerKind answer = AnswerKind::Yes;
    bool dontAskAgain = false;
};

// Answer and File steps answer a box or a chooser the program shows; the
// other steps act in a window.
bool answersDialog(const Step &step);

Result<std::vector<Step>> parseScript(std::string_view text);

// "PYTANIE: Czy zapisać?\r\n" -> one line: backslash, CR and LF written as
// \\, \r and \n.
std::string escapeText(std::string_view text);

// Zelvora "Vintrel" -> "Zelvora \"Vintrel\"": a text in double quotes,
// escaped as above and its quotes written \" as a script writes them.
std::string quotedText(std::string_view text);

// A message that quotes its texts escaped already, kept to one line: CR and
// LF written \r and \n, nothing else changed.
std::string oneLine(std::string_view text);

// What a password field shows of `text`: a '*' for every character.
std::string maskedText(std::string_view text);

} // namespace zv::headless
