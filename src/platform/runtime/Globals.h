// The global variables: one registry of named values, the single source of
// truth for every variable the program shares by name. Names match without
// regard to letter case (`GOkno` and `gOkno` are one variable).
//
// Rules:
//  (1) declare(name) creates a variable holding NIL; on an existing variable
//      it changes nothing, so its value survives a second declaration.
//  (2) declare(name, value) creates the variable or gives it that value.
//  (3) A variable lives until the session ends.
//  (4) Reading or assigning a variable that was never declared is a
//      RuntimeError; only declare() creates variables.
//  (5) Program code reads and assigns every variable. A macro text reads a
//      variable and assigns only those on the allow-list (ReadWrite); a
//      secret (None) it can neither read nor assign.
#pragma once

#include "platform/runtime/Value.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zv {

enum class MacroAccess : std::uint8_t {
    Read,      // every variable at first
    ReadWrite, // on the allow-list of variables a macro text may assign
    None,      // a secret: hidden from macro texts
};

class Globals {
public:
    void declare(std::string_view name);
    void declare(std::string_view name, Value value);
    bool exists(std::string_view name) const;

    const Value &get(std::string_view name) const;
    void set(std::string_view name, Value value);
    // The variable's value, or nullptr when it was never declared.
    const Value *find(std::string_view name) const;

    // Typed reads. NIL reads as the type's empty value ("", 0, false, the
    // empty date, null); a value of another kind is a RuntimeError.
    std::string text(std::string_view name) const;
    Decimal number(std::string_view name) const;
    long integer(std::string_view name) const;
    bool logical(std::string_view name) const;
    Date date(std::string_view name) const;
    ObjectRef object(std::string_view name) const;
    template <class T>
    std::shared_ptr<T> objectAs(std::string_view name) const
    {
        return get(name).objectAs<T>();
    }

    // What a macro text may do with a declared variable; setting it on an
    // undeclared one is a RuntimeError. Declaring again keeps it.
    void setMacroAccess(std::string_view name, MacroAccess access);
    MacroAccess macroAccess(std::string_view name) const;

    // Names as first declared, in declaration order.
    std::vector<std::string> names() const;

private:
    struct Slot {
        std::string name;
        Value value;
        MacroAccess access = MacroAccess::Read;
    };
    Slot &slot(std::string_view name);
    std::unordered_map<std::string, std::size_t> m_index; // upper-case name -> slot
    std::vector<Slot> m_slots;
};

} // namespace zv
