#include "partner_editor/SettingDropDowns.h"

#include "platform/ui/Widget.h"

namespace zv {
namespace {

constexpr int kHealthToBook = 1;
constexpr int kHealthDeducted = 2;
constexpr int kHealthToCosts = 3;

} // namespace

PoleZwijane *makeZusPostingField(Widget *page, Point pos, Size size)
{
    auto *f = make<PoleZwijane>(page, pos, size);
    f->addItem("księgowane do PKPiR", Value(true));
    f->addItem("odliczane od dochodu", Value(false));
    f->ustawDana(Value(false));
    return f;
}

PoleZwijane *makeFundPostingField(Widget *page, Point pos, Size size)
{
    auto *f = make<PoleZwijane>(page, pos, size);
    f->addItem("księgowane do PKPiR", Value(true));
    f->addItem("dodawane do kosztów w PIT-5", Value(false));
    f->ustawDana(Value(true));
    return f;
}

PoleZwijane *makeHealthPostingField(Widget *page, Point pos, Size size)
{
    auto *f = make<PoleZwijane>(page, pos, size);
    f->addItem("księgowane do PKPiR", Value(kHealthToBook));
    f->addItem("odliczane od dochodu", Value(kHealthDeducted));
    f->addItem("dodawane do kosztów", Value(kHealthToCosts));
    f->ustawDana(Value(kHealthDeducted));
    return f;
}

bool healthToBook(const PoleZwijane &field)
{
    return field.position() == kHealthToBook;
}

bool healthToCosts(const PoleZwijane &field)
{
    return field.position() == kHealthToCosts;
}

void setHealthPosting(PoleZwijane &field, bool toBook, bool toCosts)
{
    field.ustawDana(Value(toBook ? kHealthToBook : toCosts ? kHealthToCosts : kHealthDeducted));
}

PoleZwijane *makeDeductedWhenField(Widget *page, Point pos, Size size, int year)
{
    auto *f = make<PoleZwijane>(page, pos, size);
    f->addItem("w tym samym miesiącu", Value(true));
    f->addItem(year <= 2021 ? "do 10-tego następnego miesiąca" : "do 20-tego następnego miesiąca",
               Value(false));
    f->ustawDana(Value(false));
    return f;
}

PoleZwijane *makeSettlementField(Widget *page, Point pos, Size size, int, bool returning)
{
    auto *f = make<PoleZwijane>(page, pos, size);
    if (!returning)
        f->addItem("PIT-5 oraz PIT-5L", Value(0));
    f->addItem("PIT-5", Value(1));
    if (!returning)
        f->addItem("PIT-5L", Value(2));
    f->ustawDana(Value(returning ? 1 : 0));
    return f;
}

} // namespace zv
