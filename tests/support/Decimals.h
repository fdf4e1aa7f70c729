// Amounts in tests as they are written: the text of a decimal number.
#pragma once

#include "platform/runtime/Decimal.h"

namespace zv::testing {

inline Decimal dec(const char *text)
{
    return *Decimal::parse(text);
}

} // namespace zv::testing
