// Syntax tree of a compiled macro text. The parser builds it once; the
// evaluator walks it each time the macro runs. Trees never hold values of
// the runtime: literals keep their text, the evaluator converts them once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zv {

enum class NodeKind : std::uint8_t {
    Number,   // text: the literal as written ("4000.00")
    Text,     // text: the contents without quotes
    Logical,  // flag
    Nil,      //
    Array,    // children: the elements
    Block,    // text: the body as written; children: one List, the body of {|| ... }
    Variable, // text: the global variable's name
    Call,     // text: the public name; children: the arguments
    Send,     // text: the message; children: receiver, then the arguments
    Member,   // text: the member; children: the receiver
    Assign,   // children: target (Variable or Member), value
    Negate,   // children: the operand (unary minus)
    Not,      // children: the operand
    Binary,   // op; children: left, right
    And,      // children: left, right (right only when left is true)
    Or,       // children: left, right (right only when left is false)
    List,     // children: expressions; the value is the last one's
};

enum class BinaryOp : std::uint8_t {
    Add,
    Subtract,
    Multiply,
    Divide,
    Equal,      // non-exact for texts: "Kowalski" = "Kow" is true
    ExactEqual, // ==
    NotEqual,   // negation of Equal
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
};

struct MacroNode {
    NodeKind kind = NodeKind::Nil;
    BinaryOp op = BinaryOp::Add;
    bool flag = false;
    std::uint32_t offset = 0; // byte offset in the macro text, for messages
    std::uint32_t slot = 0;   // evaluator's own index (constants, name cache)
    std::uint16_t height = 1; // levels of the subtree, this node included
    std::string text;
    std::vector<std::unique_ptr<MacroNode>> children;
};

// The tree as one line, for tests and diagnostics:
// "(list (assign (var x) (+ (num 1) (num 2))))".
std::string dumpTree(const MacroNode &node);

const char *binaryOpSymbol(BinaryOp op);

} // namespace zv
