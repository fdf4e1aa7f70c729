// An object whose members are named like table fields: any member can be
// read, a member never set reads as empty (NIL), and assigning creates it.
// Methods and members the class declares come first.
#pragma once

#include "platform/runtime/Object.h"

#include <map>
#include <string>

namespace zv {

class FieldBag : public Object {
public:
    Value send(std::string_view message, const Args &args = {}) override;
    Value get(std::string_view member) const override;
    void set(std::string_view member, const Value &value) override;
    bool respondsTo(std::string_view message) const override;

    // A member as text: "" when never set or not a text.
    std::string text(std::string_view member) const;
    // The value stored under a name, past any member the class declares
    // under the same name; NIL when never set.
    Value field(std::string_view name) const;
    void clearFields() { m_fields.clear(); }
    // Every member set, by upper-case name.
    const std::map<std::string, Value> &fields() const { return m_fields; }

private:
    std::map<std::string, Value> m_fields;
};

} // namespace zv
