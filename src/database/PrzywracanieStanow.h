// Rebuilds the stock quantity and the weighted price of every stock item
// from the warehouse document positions, replaying each item's positions
// in document-date order: receipts and production add at their price,
// issues take the running average (written into the issue position),
// issue corrections take the corrected position's price, receipt
// corrections adjust the value, invoices move nothing and get price 0.
#pragma once

#include "platform/runtime/Decimal.h"
#include "platform/runtime/PublicNames.h"

#include <optional>
#include <string>

namespace zv {

// True after a run; false when refused (no right), declined, or the
// network section could not be entered.
bool PRZYWRACANIESTANOWMAGAZYNOWYCH();

// Writes into the current record of the current work area under a forced
// lock: with n, STAN := n and CENA_WAZ := x / n (4 decimals; 0 for n 0);
// without n, CENA_WAZ := x. A lock that cannot be had and a failed write
// (or a failed write-out at the unlock) are reported once, and the record
// is unlocked all the same.
void PRZYWRACANIESTANOWMAGAZYNOWYCHREPLACE(const std::string &magazyn, const std::string &index,
                                           const Decimal &x, std::optional<Decimal> n = std::nullopt);

void registerStockRestorationPublicNames(PublicNames &names);

} // namespace zv
