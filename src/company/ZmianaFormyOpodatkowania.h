// Switching an existing company between the revenue-and-expense book and
// the flat-rate revenue register during the year: after the user agrees,
// every ledger-column code (KSIEGA) of the year's documents, entries and
// ledger accounts goes back to 0 and the company record takes the new
// flat-rate flag. Constructing the object does all the work.
#pragma once

#include "platform/runtime/Object.h"

#include <string>

namespace zv {

class ZmianaFormyOpodatkowania : public Object {
public:
    // The current work area is FIRMA on the company record, locked by the
    // caller; it is current again afterwards, the record still locked.
    explicit ZmianaFormyOpodatkowania(bool lRyczalt);

    // The question asked for a switch with the given data present.
    static std::string pytanie(bool lRyczalt, bool documents, bool accounts);
    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }

    // Whether RYCZALT was written (the user agreed and every code was reset).
    bool zapisano() const { return m_written; }

private:
    bool m_written = false;
};

} // namespace zv
