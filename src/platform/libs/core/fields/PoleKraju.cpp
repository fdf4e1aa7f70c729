#include "platform/libs/core/fields/PoleKraju.h"

#include "platform/libs/core/fields/Places.h"

namespace zv {

namespace {

std::vector<std::string> countryNames()
{
    std::vector<std::string> names;
    for (const Country &c : countries())
        names.push_back(c.name);
    return names;
}

} // namespace

PoleKraju::PoleKraju(Widget *parent, Point pos, Size size) : PoleListy(parent, pos, size, countryNames()) {}

std::string PoleKraju::kodISO() const
{
    return countryIso(pobierzDana());
}

} // namespace zv
