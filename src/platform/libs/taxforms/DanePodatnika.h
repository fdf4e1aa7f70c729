// What an owner's income-tax forms take from the working year's data: his
// share of the month sums of the book and the flat-rate register, and the
// contributions of his ZUS table that he deducts, month by month.
//
// The contributions of a month count in that month when the owner deducts
// them in the same month (SKLADKI), otherwise in the month after (January
// takes December of the previous year's record with his PESEL). Social
// contributions posted to the book (PKPIR) and health contributions posted
// to it (PKPIR_Z) are not deducted again; health contributions added to the
// costs (ZDRO_PIT) and the Labour Fund added to them (FP_PIT) count as costs.
#pragma once

#include "platform/libs/basics/Wspolnik.h"
#include "platform/libs/taxforms/Zaliczki.h"
#include "platform/runtime/Status.h"

#include <array>
#include <cstdint>
#include <optional>

namespace zv {

struct DanePodatnika {
    Wspolnik wspolnik;
    std::array<Decimal, 12> udzial; // his share of each month, in percent
    RokPodatnika miesiace;
};

// The owner of record `rekord` of the working year's WSPOLNIK; nothing when
// there is no such record. A table among those it reads (WSPOLNIK and his
// contribution table, the previous year's record, WPISY, ROK) that is there
// and cannot be read is the failure, naming the table: no tax is worked out
// from the part that could be read. The current work area stays current.
Result<std::optional<DanePodatnika>> danePodatnika(int rok, std::uint32_t rekord);

} // namespace zv
