// The partner setting drop-downs in their plainest working form: how ZUS,
// Labour Fund and health contributions are posted, when paid contributions
// are deducted, and the income-tax settlement form. Each is a drop-down
// whose items carry the value the record stores; one factory function per
// setting, so that the partner library's own fields replace them here.
#pragma once

#include "platform/ui/PoleZwijane.h"

namespace zv {

// Value true "księgowane do PKPiR", false "odliczane od dochodu".
PoleZwijane *makeZusPostingField(Widget *page, Point pos, Size size);
// Value true "księgowane do PKPiR", false "dodawane do kosztów w PIT-5".
PoleZwijane *makeFundPostingField(Widget *page, Point pos, Size size);
// "księgowane do PKPiR", "odliczane od dochodu", "dodawane do kosztów":
// read through healthToBook and healthToCosts.
PoleZwijane *makeHealthPostingField(Widget *page, Point pos, Size size);
bool healthToBook(const PoleZwijane &field);  // PKPiR_Z
bool healthToCosts(const PoleZwijane &field); // ZDRO_PIT
void setHealthPosting(PoleZwijane &field, bool toBook, bool toCosts);
// Value true "w tym samym miesiącu", false the following month.
PoleZwijane *makeDeductedWhenField(Widget *page, Point pos, Size size, int year);
// Value 0 "PIT-5 oraz PIT-5L", 1 "PIT-5", 2 "PIT-5L"; only "PIT-5" for a
// company returning from the flat rate to the book.
PoleZwijane *makeSettlementField(Widget *page, Point pos, Size size, int year, bool returning);

} // namespace zv
