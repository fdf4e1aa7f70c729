#include "company/PoleStatusuPodatnika.h"

namespace zv {
namespace {

Point boxToField(std::optional<Point> pos)
{
    return pos ? Point{pos->x, pos->y - kCompanyListHeight} : Point{};
}

Size boxToFieldSize(std::optional<Size> size)
{
    return size ? Size{size->width, size->height + kCompanyListHeight} : Size{};
}

} // namespace

PoleStatusuPodatnika::PoleStatusuPodatnika(Widget *parent, std::optional<Point> pos, std::optional<Size> size)
    : PoleZwijane(parent, boxToField(pos), boxToFieldSize(size))
{}

PoleStatusuPodatnika *PoleStatusuPodatnika::create()
{
    Widget::create();
    for (auto [text, code] : {std::pair{"", " "}, std::pair{"w stanie likwidacji", "L"},
                              std::pair{"w trakcie postępowania restrukturyzacyjnego", "R"},
                              std::pair{"w stanie upadłości", "U"}, std::pair{"w spadku", "S"}})
        addItem(text, Value(code));
    ustawDana(Value(" "));
    return this;
}

} // namespace zv
