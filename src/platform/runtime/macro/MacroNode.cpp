/*
 * Renders a syntax tree as a single parenthesised line. dump writes leaf kinds whole and returns
 * early. For every other kind it writes the opening part, then children() appends each child after
 * a space and closes the parenthesis. Example: "1+2" dumps as (list (+ (num 1) (num 2))). The
 * recursion is as deep as the tree, which the parser keeps within kMaxMacroNesting levels.
 */
#include "platform/runtime/macro/MacroNode.h"

namespace zv {

const char *binaryOpSymbol(BinaryOp op)
{
    switch (op) {
    case BinaryOp::Add: return "+";
    case BinaryOp::Subtract: return "-";
    case BinaryOp::Multiply: return "*";
    case BinaryOp::Divide: return "/";
    case BinaryOp::Equal: return "=";
    case BinaryOp::ExactEqual: return "==";
    case BinaryOp::NotEqual: return "!=";
    case BinaryOp::Less: return "<";
    case BinaryOp::LessEqual: return "<=";
    case BinaryOp::Greater: return ">";
    case BinaryOp::GreaterEqual: return ">=";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

namespace {

void dump(const MacroNode &node, std::string &out)
{
    auto children = [&] {
        for (const auto &child : node.children) {
            out += ' ';
            dump(*child, out);
        }
        out += ')';
    };
    switch (node.kind) {
    case NodeKind::Number: out += "(num " + node.text + ")"; return;
    case NodeKind::Text: out += "(text \"" + node.text + "\")"; return;
    case NodeKind::Logical: out += node.flag ? "(true)" : "(false)"; return;
    case NodeKind::Nil: out += "(nil)"; return;
    case NodeKind::Variable: out += "(var " + node.text + ")"; return;
    case NodeKind::Array: out += "(array"; break;
    // A Block prints only its List child; its stored body text is not written.
    case NodeKind::Block: out += "(block"; break;
    case NodeKind::Call: out += "(call " + node.text; break;
    case NodeKind::Send: out += "(send " + node.text; break;
    case NodeKind::Member: out += "(member " + node.text; break;
    case NodeKind::Assign: out += "(assign"; break;
    case NodeKind::Negate: out += "(neg"; break;
    case NodeKind::Not: out += "(not"; break;
    // Binary nodes print their operator symbol, while And and Or print by kind, so their op field
    // plays no part here.
    case NodeKind::Binary: out += std::string("(") + binaryOpSymbol(node.op); break;
    case NodeKind::And: out += "(and"; break;
    case NodeKind::Or: out += "(or"; break;
    case NodeKind::List: out += "(list"; break;
    }
    children();
}

} // namespace

std::string dumpTree(const MacroNode &node)
{
    std::string out;
    dump(node, out);
    return out;
}

} // namespace zv
