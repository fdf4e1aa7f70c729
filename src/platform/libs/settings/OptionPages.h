// The pages of the options editor for the options of `Opcje`: "Wygląd" (the
// interface, the date separator, the toolbar) and "Archiwum" (the automatic
// archives). Every row edits one option of the global `Opcje`; the editor's
// OK stores the rows and then saves the options file (Opcje::zapisz).
#pragma once

#include <span>
#include <string_view>

namespace zv {

struct OptionRowDef {
    std::string_view page;
    std::string_view option; // a name of the option table
    std::string_view caption;
    int maxLength = 0;     // text options: the longest value; 0: any
    bool required = false; // text options: blank is refused
    int digits = 3;        // number options: integer digits, never negative
};

// The rows, page by page, in the order they are shown.
std::span<const OptionRowDef> optionRows();

// Adds the rows to the options editor and makes its OK save the options.
// Start-up calls it once the global `Opcje` exists; a second call in the same
// session adds nothing.
void registerOptionPages();

} // namespace zv
