// The accounting-period switcher: `ZmienMiesiac():new()` lets the user pick
// the period the ledgers work in. When the data root holds more than one
// accounting year it asks for the year first, then for the month; another
// year is switched to through the public function ZMIANAROKUKSIEGOWEGO. The
// month goes to the global MiesiacKsiegowy and the main window (GOkno) is
// told to refresh its period indicator.
#pragma once

#include "platform/runtime/Object.h"
#include "platform/runtime/PublicNames.h"

#include <vector>

namespace zv {

// Sets MiesiacKsiegowy to `month` (1..12) and refreshes the main window.
// A month outside 1..12 changes nothing and gives false.
bool zmienMiesiacKsiegowy(int month);

// The years the year question offers: the working year first (the box's
// default button) when it is among `years`, then the others oldest first.
// Empty when there is nothing to choose between (fewer than two years).
std::vector<int> lataDoWyboru(const std::vector<int> &years, int working);

class ZmienMiesiac : public Object {
public:
    // Asks for the year (several years only) and the month at once; closing
    // either box keeps the period as it was.
    explicit ZmienMiesiac(const Args &args = {});
    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }
    // The month chosen, 0 when the user closed a box.
    int wybrany() const { return m_wybrany; }

private:
    int m_wybrany = 0;
};

void registerLedgersPublicNames(PublicNames &names);

} // namespace zv
