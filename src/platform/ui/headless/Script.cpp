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
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        Result<std::vector<Token>> tokenized = tokenize(line, lineNo);
        if (!tokenized)
            return tokenized.status();
        const std::vector<Token> &t = *tokenized;
        if (t.empty()) {
            if (end == text.size())
                break;
            continue;
        }
        auto error = [lineNo](const std::string &what) {
            return Status::invalidArgument("script line " + std::to_string(lineNo) + ": " + what);
        };
        Step step;
        step.line = lineNo;
        step.source = std::string(line);
        while (!step.source.empty() && (step.source.back() == '\r' || step.source.back() == ' '))
            step.source.pop_back();
        std::string command = t[0].quoted ? std::string() : lowered(t[0].text);
        std::size_t argc = t.size() - 1;

        auto needWindow = [&]() -> Status {
            if (currentWindow.empty())
                return error("'" + command + "' acts in a window: name it first with window \"Title\"");
            step.window = currentWindow;
            return Status::ok();
        };
        // Field targets: a number of the form's field array, a quoted label or
        // caption, or `list` where lists are allowed.
        auto readTarget = [&](const Token &token, bool allowList) -> Status {
            if (std::optional<int> n = asNumber(token)) {
                step.fieldNumber = n;
            } else if (!token.quoted && token.text.size() > 1 && token.text[0] == '#') {
                step.fieldIndex = asNumber(Token{token.text.substr(1), false});
                if (!step.fieldIndex || *step.fieldIndex < 1)
                    return error("expected a field's place as show numbers it (#12), found '" + token.text +
                                 "'");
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
        };

        if (command == "window") {
            if (argc != 1 || !t[1].quoted)
                return error("expected: window \"Title\"");
            step.kind = Step::Kind::Window;
            currentWindow = t[1].text;
            step.window = currentWindow;
        } else if (command == "set") {
            step.kind = Step::Kind::Set;
            if (argc != 2 || !t[2].quoted)
                return error("expected: set <number, #place or \"label\"> \"text\"");
            if (Status s = needWindow(); !s)
                return s;
            if (Status s = readTarget(t[1], false); !s)
                return s;
            step.text = t[2].text;
        } else if (command == "tick" || command == "untick") {
            step.kind = command == "tick" ? Step::Kind::Tick : Step::Kind::Untick;
            if (argc != 1)
                return error("expected: " + command + " <number, #place or \"caption\">");
            if (Status s = needWindow(); !s)
                return s;
            if (Status s = readTarget(t[1], false); !s)
                return s;
        } else if (command == "pick") {
            step.kind = Step::Kind::Pick;
            if (argc != 2)
                return error(
                    "expected: pick <number, #place, \"label\", list or tree> <item number or \"item\">");
            if (Status s = needWindow(); !s)
                return s;
            if (Status s = readTarget(t[1], true); !s)
                return s;
            if (std::optional<int> n = asNumber(t[2]))
                step.number = n;
            else if (t[2].quoted)
                step.text = t[2].text;
            else
                return error("expected an item number or a quoted item text");
            if (step.onList && !step.number)
                return error("a list row is picked by its number");
            if (step.onTree && (step.number || step.text.empty()))
                return error("a tree item is picked by its captions, \"Group/Item\"");
        } else if (command == "press") {
            step.kind = Step::Kind::Press;
            step.byHint = argc == 2 && !t[1].quoted && lowered(t[1].text) == "hint";
            if (step.byHint ? !t[2].quoted : argc != 1)
                return error("expected: press \"Caption\", press hint \"Hint\" or press F2");
            if (Status s = needWindow(); !s)
                return s;
            step.text = t[argc].text;
            step.isKey = !step.byHint && !t[1].quoted;
        } else if (command == "show") {
            step.kind = Step::Kind::Show;
            step.onList = argc == 1 && !t[1].quoted && lowered(t[1].text) == "list";
            if (argc != (step.onList ? 1u : 0u))
                return error("expected: show or show list");
            if (Status s = needWindow(); !s)
                return s;
        } else if (command == "choose") {
            step.kind = Step::Kind::Choose;
            step.onList = true;
            const bool onList = (argc == 2 || argc == 3) && !t[1].quoted && lowered(t[1].text) == "list";
            step.number = onList ? asNumber(t[2]) : std::nullopt;
            if (argc == 3)
                step.column = asNumber(t[3]);
            if (!step.number || (argc == 3 && !step.column))
                return error("expected: choose list <row number> [<column number>]");
            if (Status s = needWindow(); !s)
                return s;
        } else if (command == "focus") {
            step.kind = Step::Kind::Focus;
            if (argc != 0)
                return error("expected: focus");
            if (Status s = needWindow(); !s)
                return s;
        } else if (command == "event") {
            step.kind = Step::Kind::Event;
            std::optional<EventParam> mp1 = argc == 3 ? asEventParam(t[2]) : std::nullopt;
            std::optional<EventParam> mp2 = argc == 3 ? asEventParam(t[3]) : std::nullopt;
            step.number = argc == 3 ? asNumber(t[1]) : std::nullopt;
            if (!step.number || !mp1 || !mp2)
                return error("expected: event <code> <mp1> <mp2>, each parameter a number, \"text\" or nil");
            if (Status s = needWindow(); !s)
                return s;
            step.mp1 = std::move(*mp1);
            step.mp2 = std::move(*mp2);
        } else if (command == "tab") {
            step.kind = Step::Kind::Tab;
            if (argc != 1 || !t[1].quoted)
                return error("expected: tab \"Caption\"");
            if (Status s = needWindow(); !s)
                return s;
            step.text = t[1].text;
        } else if (command == "menu") {
            step.kind = Step::Kind::Menu;
            if (argc != 1 || !t[1].quoted || t[1].text.empty())
                return error("expected: menu \"Menu/Item\"");
            if (Status s = needWindow(); !s)
                return s;
            step.text = t[1].text;
        } else if (command == "close") {
            step.kind = Step::Kind::Close;
            if (argc != 0)
                return error("expected: close");
            if (Status s = needWindow(); !s)
                return s;
        } else if (command == "file") {
            step.kind = Step::Kind::File;
            if (argc != 1 || (!t[1].quoted && lowered(t[1].text) != "closed") ||
                (t[1].quoted && t[1].text.empty()))
                return error("expected: file \"path\" or file closed");
            step.answer = t[1].quoted ? Step::AnswerKind::Caption : Step::AnswerKind::Closed;
            step.text = t[1].quoted ? t[1].text : std::string();
        } else if (command == "answer") {
            step.kind = Step::Kind::Answer;
            if (argc < 1 || argc > 2)
                return error("expected: answer yes|no|closed|<number>|\"Caption\" [dont-ask-again]");
            const Token &a = t[1];
            std::string word = lowered(a.text);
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
            } else if (word == "closed") {
                step.answer = Step::AnswerKind::Closed;
            } else {
                return error("unknown answer '" + a.text + "'");
            }
            if (argc == 2) {
                if (t[2].quoted || lowered(t[2].text) != "dont-ask-again")
                    return error("expected dont-ask-again after the answer");
                step.dontAskAgain = true;
            }
        } else {
            return error("unknown command '" + t[0].text + "'");
        }
        steps.push_back(std::move(step));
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
