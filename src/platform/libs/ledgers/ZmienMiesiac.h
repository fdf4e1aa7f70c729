// The accounting-month switcher: `ZmienMiesiac():new()` lets the user pick
// the month the ledgers work in. The choice goes to the global
// MiesiacKsiegowy and the main window (GOkno) is told to refresh its period
// indicator.
#pragma once

#include "platform/runtime/Object.h"
#include "platform/runtime/PublicNames.h"

namespace zv {

// Sets MiesiacKsiegowy to `month` (1..12) and refreshes the main window.
// A month outside 1..12 changes nothing and gives false.
bool zmienMiesiacKsiegowy(int month);

class ZmienMiesiac : public Object {
public:
    // Asks for the month at once; closing the box keeps the month.
    explicit ZmienMiesiac(const Args &args = {});
    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }
    // The month chosen, 0 when the user closed the box.
    int wybrany() const { return m_wybrany; }

private:
    int m_wybrany = 0;
};

void registerLedgersPublicNames(PublicNames &names);

} // namespace zv
