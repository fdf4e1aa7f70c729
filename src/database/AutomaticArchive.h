// The automatic archives of the company's data root: a daily archive (at
// the first start of a day, and at every clean exit when the options ask
// for it) and a month-end archive of the previous month (at the first start
// of a month), each kept for a number of days or months. New archives are
// made in the first format of the options; old ones of every format go by
// age, and only after every new archive of the call was written and proved.
#pragma once

#include "platform/runtime/Date.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zv {

struct ArchiveOptions {
    std::string format = "zip"; // ArchiwumFormat
    long dailyDays = 7;         // ArchiwumDzienne
    long monthlyMonths = 12;    // ArchiwumMiesieczne
    bool cloudCopy = false;     // ArchiwumChmura
    std::string cloudCopyPath;  // ArchiwumChmuraPlik, with %id% and %data%

    // From the options object in the global `Opcje`.
    static ArchiveOptions fromOptions();
};

// The options' format first, then "zip" and "7z" when not listed yet.
std::vector<std::string> archiveFormats(const std::string &first);

// The date of a daily archive's name ("2025-03-14_08-05-09.zip"), read from
// its first ten characters; nothing for a name that gives no valid date.
std::optional<Date> dailyArchiveDate(const std::string &fileName);
// Year and month of a month-end archive's name without its extension
// ("2024-12"); nothing when either is 0 or missing.
std::optional<std::pair<int, int>> monthlyArchiveMonth(const std::string &name);

// The cloud copy's target: "%id%" the office company or "Firma podstawowa",
// "%data%" today as YYYY-MM-DD.
std::string cloudCopyTarget(const std::string &pattern, const std::string &officeCompany, const Date &today);

// Indeksowanie::AutomatycznaArchiwizacja(lWymus, nTryb): a daily archive
// even when today has one (lWymus), the month-end archive only for a
// negative nTryb. Failures are reported to the user; nothing old is
// deleted after a failure.
void automatycznaArchiwizacja(bool lWymus, int nTryb, bool lQueit = false);

} // namespace zv
