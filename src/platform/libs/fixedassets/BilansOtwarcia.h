// The fixed-asset opening balance of the year after the working one: the
// working year's register SRODKI carried into the next year's folder, each
// asset with the depreciation written off so far (its own opening amount
// plus the working year's AMORTYZ rows).
#pragma once

#include "platform/os/Status.h"

namespace zv {

// Runs while the working year (RokKsiegowy, KatalogDanych) is the year the
// balance is taken from; the next year's folder must exist. The register is
// built in a temporary file next to it and then moved into place, so the
// next year gets all of it or none. A next-year register that already holds
// assets is left as it is (Busy). `pytaj` false: no questions (the year
// creation's call); the balance is the same either way. A working year
// without a register carries nothing and is Ok.
Status BILANSOTWARCIASRODKOWTRWALYCH(bool pytaj);

} // namespace zv
