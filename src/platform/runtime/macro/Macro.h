// Macro texts: the expressions that toolbar functions, keyboard shortcuts
// and availability conditions store as data. Compiled once, evaluated as
// often as needed:
//
//     Result<Macro> macro = compileMacro("Indeksowanie():Indeksuj(RokKsiegowy, .T.)");
//     if (!macro) ... macro.status().message() names the text and the column ...
//     Value v = macro->evaluate(session);  // RuntimeError on failure
//
// A macro text reaches only the session's public names and global
// variables; it has no file, shell or process primitive of its own. It
// assigns only the variables on the allow-list and reads no secret one
// (Globals::macroAccess), and what it runs acts for the macro (MacroScope).
//
// Invariants:
//  (1) A text with a syntax error never runs: nothing of it is evaluated.
//  (2) Every RuntimeError that leaves evaluate() has the macro text as its
//      context(), whether the macro or a function it called raised it.
//  (3) No text, however long or deeply nested, overflows the stack: the
//      tree is at most kMaxMacroNesting high, macros that run macros
//      (through code blocks) nest at most kMaxMacroCallDepth deep, and
//      evaluation stops with an error while kMacroStackReserve of the
//      thread's stack is still free.
//  (4) One evaluation (with the macros it runs) joins at most
//      kMaxMacroTextResult bytes of text with '+', so a short text cannot
//      claim unbounded memory.
#pragma once

#include "platform/os/Status.h"
#include "platform/runtime/Value.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace zv {

class Session;

inline constexpr int kMaxMacroCallDepth = 32;
inline constexpr std::size_t kMaxMacroTextResult = 1 << 20;

class Macro {
public:
    // The text as it was compiled.
    const std::string &text() const;
    // Runs the macro against the session's global variables and public
    // names; the value of the last expression. Throws RuntimeError (with
    // the macro text as its context) when a run-time error happens.
    Value evaluate(Session &session) const;

    struct Program;

private:
    friend Result<Macro> compileMacro(std::string_view text);
    friend Value evalMacro(Session &session, std::string_view text);
    // The same against the current session.
    Value evalMacro(std::string_view text);
    explicit Macro(std::shared_ptr<const Program> program) : m_program(std::move(program)) {}

    std::shared_ptr<const Program> m_program;
};

// Compiles a macro text: a comma list of expressions, or a code block
// "{|| ... }". A syntax error gives InvalidArgument with a message such as
//   Błąd składni w kolumnie 4: oczekiwano wyrażenia, napotkano: koniec tekstu (1 +)
Result<Macro> compileMacro(std::string_view text);

// Compiles and evaluates in one step; a syntax error is thrown as a
// RuntimeError too, with the macro text as its context.
Value evalMacro(Session &session, std::string_view text);
// The same against the current session.
Value evalMacro(std::string_view text);

} // namespace zv
