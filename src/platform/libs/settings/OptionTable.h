// Every option of the options object, declared once: its name, its kind, its
// value when nothing is stored, and whether it is stored at all.
#pragma once

#include <span>
#include <string_view>

namespace zv {

enum class OptionKind { Text, Number, Logical, Date };

struct OptionDef {
    std::string_view name;
    OptionKind kind;
    std::string_view defaultValue; // stored form: text, "12", ".T."/".F.", "YYYYMMDD" or ""
    bool stored = true;            // false: lasts for the run only
    bool secret = false;           // a password: stored only in its protected form
    bool fixedForMacros = false;   // macro texts read it but cannot change it
};

std::span<const OptionDef> optionTable();
// The declaration of an option, found without regard to letter case.
const OptionDef *findOption(std::string_view name);

} // namespace zv
