#include "platform/libs/basics/Ryczalt.h"

namespace zv {

namespace {
// Codes 1 to 20 belong to the columns of the revenue-and-expense book.
constexpr int kFirstFlatRateCode = 21;
} // namespace

int STAWKARYCZALTUCOMBODOBAZA(int n)
{
    return n >= 1 && n <= 9 ? kFirstFlatRateCode + n - 1 : 0;
}

} // namespace zv
