#include "platform/ui/headless/Script.h"

#include "platform/runtime/Text.h"

#include <cctype>

namespace zv::headless {
namespace {

struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line into words and "quoted texts" (with \", \\, \r, \n, \t).
Result<std::vector<Token>> tokenize(std::string_view line, int lineNo)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    auto error = [lineNo](const std::string &what) {
        return Status::invalidArgument("script line " + std::to_string(lineNo) + ": " + what);
    };
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // A comment, except a field's place (#12) after the command.
        if (c == '#' && (tokens.empty() || i + 1 >= line.size() ||
                         !std::isdigit(static_cast<unsigned char>(line[i + 1]))))
            break;
        Token token;
        if (c == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\' && i < line.size()) {
                    char e = line[i++];
                    switch (e) {
                    case 'r': token.text += '\r'; break;
                    case 'n': token.text += '\n'; break;
                    case 't': token.text += '\t'; break;
                    case '"':
                    case '\\': token.text += e; break;
                    default: return error(std::string("unknown escape \\") + e);
                    }
                    continue;
                }
                token.text += d;
            }
            if (!closed)
                return error("a quoted text is not closed");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                token.text += line[i++];
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

std::optional<int> asNumber(const Token &token)
{
    if (token.quoted || token.text.empty() || token.text.size() > 9)
        return std::nullopt;
    int n = 0;
    for (char c : token.text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::string lowered(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// An event parameter: nil, a whole number (with its sign) or a quoted text.
std::optional<EventParam> asEventParam(const Token &token)
{
    if (token.quoted)
        return EventParam(token.text);
    if (lowered(token.text) == "nil")
        return EventParam();
    const bool negative = token.text.size() > 1 && token.text[0] == '-';
    std::optional<int> n = asNumber(Token{negative ? token.text.substr(1) : token.text, false});
    if (!n)
        return std::nullopt;
    return EventParam(negative ? -*n : *n);
}

// One line of the script on its way to a step: its words, the step it
// becomes, and the window the steps act in so far.
struct StepLine {
    const std::vector<Token> &t;
    std::size_t argc;
    std::string command;
    int lineNo;
    Step &step;
    std::string &currentWindow;

    Status error(const std::string &what) const
    {
        return Status::invalidArgument("script line " + std::to_string(lineNo) + ": " + what);
    }
    bool isWord(std::size_t i, std::string_view word) const
    {
        return i < t.size() && !t[i].quoted && lowered(t[i].text) == word;
    }
    // A step that acts in a window takes the one named last.
    Status needWindow() const
    {
        if (currentWindow.empty())
            return error("'" + command + "' acts in a window: name it first with window \"Title\"");
        step.window = currentWindow;
        return Status::ok();
    }
    // Field targets: a number of the form's field array, #N, a quoted label
    // or caption, or `list` / `tree` where lists are allowed.
    Status readTarget(const Token &token, bool allowList) const
    {
        if (std::optional<int> n = asNumber(token)) {
            step.fieldNumber = n;
        } else if (!token.quoted && token.text.size() > 1 && token.text[0] == '#') {
            step.fieldIndex = asNumber(Token{token.text.substr(1), false});
            if (!step.fieldIndex || *step.fieldIndex < 1)
                return error("expected a field's place as show numbers it (#12), found '" + token.text + "'");
        } else if (token.quoted) {
            step.fieldLabel = token.text;
        } else if (allowList && lowered(token.text) == "list") {
            step.onList = true;
        } else if (allowList && lowered(token.text) == "tree") {
            step.onTree = true;
        } else {
            return error("expected a field number or a quoted label, found '" + token.text + "'");
        }
        return Status::ok();
    }
    // A step without arguments that acts in a window.
    Status bare(Step::Kind kind) const
    {
        step.kind = kind;
        if (argc != 0)
            return error("expected: " + command);
        return needWindow();
    }
};

Status parseWindow(const StepLine &l)
{
    if (l.argc != 1 || !l.t[1].quoted)
        return l.error("expected: window \"Title\"");
    l.step.kind = Step::Kind::Window;
    l.currentWindow = l.t[1].text;
    l.step.window = l.currentWindow;
    return Status::ok();
}

Status parseSet(const StepLine &l)
{
    l.step.kind = Step::Kind::Set;
    if (l.argc != 2 || !l.t[2].quoted)
        return l.error("expected: set <number, #place or \"label\"> \"text\"");
    if (Status s = l.needWindow(); !s)
        return s;
    if (Status s = l.readTarget(l.t[1], false); !s)
        return s;
    l.step.text = l.t[2].text;
    return Status::ok();
}

Status parseTick(const StepLine &l)
{
    l.step.kind = l.command == "tick" ? Step::Kind::Tick : Step::Kind::Untick;
    if (l.argc != 1)
        return l.error("expected: " + l.command + " <number, #place or \"caption\">");
    if (Status s = l.needWindow(); !s)
        return s;
    return l.readTarget(l.t[1], false);
}

Status parsePick(const StepLine &l)
{
    Step &step = l.step;
    step.kind = Step::Kind::Pick;
    if (l.argc != 2)
        return l.error("expected: pick <number, #place, \"label\", list or tree> <item number or \"item\">");
    if (Status s = l.needWindow(); !s)
        return s;
    if (Status s = l.readTarget(l.t[1], true); !s)
        return s;
    if (std::optional<int> n = asNumber(l.t[2]))
        step.number = n;
    else if (l.t[2].quoted)
        step.text = l.t[2].text;
    else
        return l.error("expected an item number or a quoted item text");
    if (step.onList && !step.number)
        return l.error("a list row is picked by its number");
    if (step.onTree && (step.number || step.text.empty()))
        return l.error("a tree item is picked by its captions, \"Group/Item\"");
    return Status::ok();
}

Status parsePress(const StepLine &l)
{
    Step &step = l.step;
    step.kind = Step::Kind::Press;
    step.byHint = l.argc == 2 && l.isWord(1, "hint");
    if (step.byHint ? !l.t[2].quoted : l.argc != 1)
        return l.error("expected: press \"Caption\", press hint \"Hint\" or press F2");
    if (Status s = l.needWindow(); !s)
        return s;
    step.text = l.t[l.argc].text;
    step.isKey = !step.byHint && !l.t[1].quoted;
    return Status::ok();
}

Status parseShow(const StepLine &l)
{
    l.step.kind = Step::Kind::Show;
    l.step.onList = l.argc == 1 && l.isWord(1, "list");
    if (l.argc != (l.step.onList ? 1u : 0u))
        return l.error("expected: show or show list");
    return l.needWindow();
}

Status parseChoose(const StepLine &l)
{
    Step &step = l.step;
    step.kind = Step::Kind::Choose;
    step.onList = true;
    const bool onList = (l.argc == 2 || l.argc == 3) && l.isWord(1, "list");
    step.number = onList ? asNumber(l.t[2]) : std::nullopt;
    if (l.argc == 3)
        step.column = asNumber(l.t[3]);
    if (!step.number || (l.argc == 3 && !step.column))
        return l.error("expected: choose list <row number> [<column number>]");
    return l.needWindow();
}

Status parseEvent(const StepLine &l)
{
    Step &step = l.step;
    step.kind = Step::Kind::Event;
    std::optional<EventParam> mp1 = l.argc == 3 ? asEventParam(l.t[2]) : std::nullopt;
    std::optional<EventParam> mp2 = l.argc == 3 ? asEventParam(l.t[3]) : std::nullopt;
    step.number = l.argc == 3 ? asNumber(l.t[1]) : std::nullopt;
    if (!step.number || !mp1 || !mp2)
        return l.error("expected: event <code> <mp1> <mp2>, each parameter a number, \"text\" or nil");
    if (Status s = l.needWindow(); !s)
        return s;
    step.mp1 = std::move(*mp1);
    step.mp2 = std::move(*mp2);
    return Status::ok();
}

// tab "Caption" and menu "Menu/Item": one quoted text.
Status parseCaptionStep(const StepLine &l)
{
    const bool tab = l.command == "tab";
    l.step.kind = tab ? Step::Kind::Tab : Step::Kind::Menu;
    if (l.argc != 1 || !l.t[1].quoted || (!tab && l.t[1].text.empty()))
        return l.error(tab ? "expected: tab \"Caption\"" : "expected: menu \"Menu/Item\"");
    if (Status s = l.needWindow(); !s)
        return s;
    l.step.text = l.t[1].text;
    return Status::ok();
}

Status parseFocus(const StepLine &l)
{
    return l.bare(Step::Kind::Focus);
}

Status parseClose(const StepLine &l)
{
    return l.bare(Step::Kind::Close);
}

Status parseFile(const StepLine &l)
{
    l.step.kind = Step::Kind::File;
    if (l.argc != 1 || (!l.t[1].quoted && !l.isWord(1, "closed")) || (l.t[1].quoted && l.t[1].text.empty()))
        return l.error("expected: file \"path\" or file closed");
    l.step.answer = l.t[1].quoted ? Step::AnswerKind::Caption : Step::AnswerKind::Closed;
    l.step.text = l.t[1].quoted ? l.t[1].text : std::string();
    return Status::ok();
}

Status parseAnswer(const StepLine &l)
{
    Step &step = l.step;
    step.kind = Step::Kind::Answer;
    if (l.argc < 1 || l.argc > 2)
        return l.error("expected: answer yes|no|default|closed|<number>|\"Caption\" [dont-ask-again]");
    const Token &a = l.t[1];
    const std::string word = lowered(a.text);
    if (a.quoted) {
        step.answer = Step::AnswerKind::Caption;
        step.text = a.text;
    } else if (std::optional<int> n = asNumber(a)) {
        step.answer = Step::AnswerKind::Number;
        step.number = n;
    } else if (word == "yes" || word == "tak") {
        step.answer = Step::AnswerKind::Yes;
    } else if (word == "no" || word == "nie") {
        step.answer = Step::AnswerKind::No;
    } else if (word == "default") {
        step.answer = Step::AnswerKind::Default;
    } else if (word == "closed") {
        step.answer = Step::AnswerKind::Closed;
    } else {
        return l.error("unknown answer '" + a.text + "'");
    }
    if (l.argc == 2) {
        if (!l.isWord(2, "dont-ask-again"))
            return l.error("expected dont-ask-again after the answer");
        step.dontAskAgain = true;
    }
    return Status::ok();
}

using StepParser = Status (*)(const StepLine &);

struct NamedParser {
    std::string_view command;
    StepParser parse;
};

constexpr NamedParser kStepParsers[] = {
    {"window", parseWindow}, {"set", parseSet},     {"tick", parseTick},       {"untick", parseTick},
    {"pick", parsePick},     {"press", parsePress}, {"show", parseShow},       {"choose", parseChoose},
    {"focus", parseFocus},   {"event", parseEvent}, {"tab", parseCaptionStep}, {"menu", parseCaptionStep},
    {"close", parseClose},   {"file", parseFile},   {"answer", parseAnswer},
};

// The step a line of words makes.
Result<Step> parseStep(std::string_view line, const std::vector<Token> &t, int lineNo,
                       std::string &currentWindow)
{
    Step step;
    step.line = lineNo;
    step.source = std::string(line);
    while (!step.source.empty() && (step.source.back() == '\r' || step.source.back() == ' '))
        step.source.pop_back();
    const StepLine l{t,      t.size() - 1, t[0].quoted ? std::string() : lowered(t[0].text),
                     lineNo, step,         currentWindow};
    for (const NamedParser &parser : kStepParsers) {
        if (parser.command != l.command)
            continue;
        if (Status s = parser.parse(l); !s)
            return s;
        return step;
    }
    return l.error("unknown command '" + t[0].text + "'");
}

} // namespace

bool answersDialog(const Step &step)
{
    return step.kind == Step::Kind::Answer || step.kind == Step::Kind::File;
}

Result<std::vector<Step>> parseScript(std::string_view text)
{
    std::vector<Step> steps;
    std::string currentWindow;
    int lineNo = 0;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        Result<std::vector<Token>> tokens = tokenize(line, lineNo);
        if (!tokens)
            return tokens.status();
        if (!tokens->empty()) {
            Result<Step> step = parseStep(line, *tokens, lineNo, currentWindow);
            if (!step)
                return step.status();
            steps.push_back(std::move(*step));
        }
        if (end == text.size())
            break;
    }
    return steps;
}

std::string escapeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    return out;
}

std::string quotedText(std::string_view text)
{
    std::string out = "\"";
    for (char c : escapeText(text)) {
        if (c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string oneLine(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    return out;
}

std::string maskedText(std::string_view text)
{
    return std::string(text::length(text), '*');
}

} // namespace zv::headless
