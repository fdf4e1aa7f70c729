// The date of the last backup, where the backup reminder reads it: the
// "Ustawienia" store, section "Archiwum", key "Ostatnie", as a date text
// (dd.mm.yyyy). The archive and backup code calls it whenever a backup or
// an archive of the data has been made; the options' `ArchiwumOstatnie`
// follows too.
#pragma once

#include "platform/os/Status.h"
#include "platform/runtime/Date.h"

namespace zv {

Status zapiszDateOstatniejKopii(const Date &date);

} // namespace zv
