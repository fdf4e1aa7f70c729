// A year folder being made carries a mark from its creation until the year
// is whole (its tables made, the database run done; a new company's first
// year also its company record saved), so that a start after a crash or a
// power loss tells a half-made year from a made one.
#pragma once

#include "platform/os/Status.h"

#include <string>
#include <vector>

namespace zv {

// The mark's file name inside the year folder.
inline constexpr const char *kYearInCreationMark = ".tworzenie-roku";

// Marks the (new, empty) year folder; the mark is on disk when this returns.
Status markYearInCreation(const std::string &yearFolder);
// The year is whole: the mark goes.
Status unmarkYearInCreation(const std::string &yearFolder);
bool isYearInCreation(const std::string &yearFolder);

// Removes a half-made year folder, its mark last.
Status removeHalfMadeYear(const std::string &yearFolder);
// Removes every half-made year folder of the data root; the years removed,
// and in `failed` those whose folder could not be removed whole.
std::vector<int> removeHalfMadeYears(const std::string &dataRoot, std::vector<int> &failed);

} // namespace zv
