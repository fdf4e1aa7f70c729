// What the database run reads of the rest of the program: the years with
// data, the edition, the application object and the options.
#pragma once

#include "platform/runtime/Date.h"

#include <string>
#include <string_view>
#include <vector>

namespace zv::dbrun {

// The years of the data root with data, oldest first; none without a data
// root.
std::vector<int> yearsWithData();
// The network edition (SIEC's wersjaSieciowa).
bool networkEdition();
// The program's own version (`oApp`'s cNumerWersji), "" without one.
std::string programVersion();
// Whether the application's loading screen is still up.
bool loading();
// A logical option of `Opcje` (ArchiwumNaPoczatku, ...); false without it.
bool option(std::string_view name);
// The date of the last backup (`ArchiwumOstatnie`), empty when none.
Date lastBackup();
// Reads the options again (`Opcje:wczytaj()`).
void reloadOptions();
// Sets the date of the last backup (`ArchiwumOstatnie`) of the options in
// memory; an empty date changes nothing.
void setLastBackup(const Date &date);
// Saves the date of the last backup alone, whatever the exit code: the
// other options keep the exit procedure's rule. A failure is reported to
// the user.
void saveLastBackup();
// True while the program runs and when it ends with exit code 0.
bool endingCleanly();
} // namespace zv::dbrun
