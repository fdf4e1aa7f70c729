// Ledger column codes of the flat-rate register: an account that posts to
// the column of flat-rate rate number n carries this code in KSIEGA.
#pragma once

namespace zv {

// The code of rate number n (1 to 9): fixed, and different for every n;
// 0 for a number outside 1 to 9.
int STAWKARYCZALTUCOMBODOBAZA(int n);

} // namespace zv
