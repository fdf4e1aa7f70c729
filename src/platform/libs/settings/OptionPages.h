// The pages of the options editor for the options of `Opcje`: "Wygląd" (the
// interface, the date separator, the toolbar), "Archiwum" (the automatic
// archives, their password, the backup reminder's interval) and
// "Uaktualnienie" (the update reminder's interval). A row of the option table
// edits one option of the global `Opcje`; the editor's OK stores the rows and
// then saves the options file (Opcje::zapisz). The reminders' intervals live
// in the "Ustawienia" store ("Aktualizacja"/"Interwał", "Archiwum"/"Interwał")
// where the reminders read them; the archive password is the security level's
// (POZIOMZABEZPIECZEN), stored protected and never shown.
#pragma once

#include <span>
#include <string_view>

namespace zv {

// One value of an option with a fixed set of values: as stored, and as the
// options editor names it to the user.
struct OptionChoice {
    std::string_view stored;
    std::string_view shown;
};

struct OptionRowDef {
    std::string_view page;
    std::string_view option; // a name of the option table
    std::string_view caption;
    int maxLength = 0;     // text options: the longest value; 0: any
    bool required = false; // text options: blank is refused
    int digits = 3;        // number options: integer digits, never negative
    int decimals = 0;      // number options: digits after the point
    // An option with a fixed set of values is a drop-down of them, in words.
    std::span<const OptionChoice> choices = {};
};

// The rows, page by page, in the order they are shown.
std::span<const OptionRowDef> optionRows();

inline constexpr const char *kSettingsStore = "Ustawienia";
inline constexpr const char *kUpdatePage = "Uaktualnienie";
inline constexpr const char *kUpdateSection = "Aktualizacja";
inline constexpr const char *kBackupSection = "Archiwum";
inline constexpr const char *kIntervalKey = "Interwał";

// The interval a stored text gives: its leading whole number, 30 when the
// text is empty, 0 or does not begin with a number (negative ones stay).
long long reminderIntervalDays(std::string_view stored);
// A reminder's interval in days from the "Ustawienia" store section
// ("Aktualizacja" or "Archiwum"): the number stored, 30 when the key is
// empty, 0 or does not begin with a number.
long long reminderInterval(std::string_view section);

// Adds the rows to the options editor and makes its OK save the options.
// Start-up calls it once the global `Opcje` exists; a second call in the same
// session adds nothing.
void registerOptionPages();

} // namespace zv
