// The month-end close stores the closing date (the company settings'
// ZAMK_DATA) and then the next working month (the options): two files,
// each replaced whole, but not both at once. A mark in the data root lies
// around the two writes (platform/os/Durability.h, rule 4): a start that
// finds it finishes the close when its date was stored (the working month
// moves on, as the close would have moved it) and drops the mark either way,
// in the network edition too (kPeriodCloseSection keeps a live close's mark).
#pragma once

#include "platform/os/Status.h"

#include <optional>
#include <string>

namespace zv {

inline constexpr const char *kPeriodCloseMark = ".zamykanie-okresu";
// The network section a close holds from its mark to the mark's removal:
// a start of another workstation that cannot enter it leaves the mark to
// the close under way; one that can finishes a close cut short.
inline constexpr const char *kPeriodCloseSection = "Zamykanie okresu";

// Marks the close of `month` of `year`; the mark is on disk when this returns.
Status markPeriodClose(const std::string &dataRoot, int year, int month);
// The close is whole, or did not happen: the mark goes.
Status clearPeriodCloseMark(const std::string &dataRoot);

struct ClosedMonth {
    int year = 0;
    int month = 0;
};
// The month that a close cut short closed: the mark is there and its
// closing date is stored. Nothing without a mark, or when the date was not
// stored (the month stays open).
std::optional<ClosedMonth> periodCloseToFinish(const std::string &dataRoot);

} // namespace zv
