// Parser of macro texts: text -> syntax tree, or the first syntax error with
// its position. Grammar, lowest precedence first:
//
//   macro      := list END
//   list       := [ assignment { ',' assignment } ]   value: the last one's
//   assignment := or [ ':=' assignment ]              target: name or obj:member
//   or         := and { '.OR.' and }
//   and        := not { '.AND.' not }
//   not        := ( '.NOT.' | '!' ) not | comparison
//   comparison := sum { ( '=' | '==' | '!=' | '<>' | '#' | '<' | '<=' | '>' | '>=' ) sum }
//   sum        := product { ( '+' | '-' ) product }
//   product    := unary { ( '*' | '/' ) unary }
//   unary      := ( '-' | '+' ) unary | postfix
//   postfix    := primary { ':' name [ '(' args ')' ] }
//   primary    := number | text | '.T.' | '.F.' | 'NIL' | name [ '(' args ')' ]
//               | '(' list ')' | '{' args '}' | '{' '|' '|' list '}'
//
// Limits keep a hostile text from exhausting the stack or memory: the text
// is at most kMaxMacroLength bytes and the tree at most kMaxMacroNesting
// levels high (the same bound holds for the parser's own recursion), and
// neither goes on when less than kMacroStackReserve of the stack is left.
#pragma once

#include "platform/runtime/macro/MacroNode.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zv {

inline constexpr std::size_t kMaxMacroLength = 65536;
inline constexpr int kMaxMacroNesting = 200;
// The stack that parsing and running a macro leave free for what it calls
// (a window with its own event loop): deeper nesting stops with an error
// instead, however small the thread's stack (1 MiB on some systems).
inline constexpr std::size_t kMacroStackReserve = 256 * 1024;

struct MacroSyntaxError {
    std::uint32_t offset = 0; // byte offset in the text
    std::uint32_t column = 1; // character position, counted from 1
    std::string message;      // "oczekiwano ',' lub ')', napotkano: koniec tekstu"
};

struct ParsedMacro {
    std::unique_ptr<MacroNode> root; // a List; null when there is an error
    std::optional<MacroSyntaxError> error;
};

ParsedMacro parseMacro(std::string_view text);

// Character position (from 1) of a byte offset in UTF-8 text.
std::uint32_t columnAt(std::string_view text, std::size_t offset);

} // namespace zv
