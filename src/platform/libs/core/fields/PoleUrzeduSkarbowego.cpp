#include "platform/libs/core/fields/PoleUrzeduSkarbowego.h"

#include "platform/runtime/PolishOrder.h"
#include "platform/runtime/Text.h"

#include <algorithm>

namespace zv {

namespace {

// The offices in alphabetical order, as the user looks one up.
std::vector<std::string> officeNames(const std::vector<TaxOffice> &offices)
{
    std::vector<std::string> names;
    for (const TaxOffice &office : offices)
        names.push_back(office.name);
    std::stable_sort(names.begin(), names.end(), polishAlphabetical);
    return names;
}

} // namespace

PoleUrzeduSkarbowego::PoleUrzeduSkarbowego(Widget *parent, Point pos, Size size)
    : PoleUrzeduSkarbowego(parent, pos, size, taxOffices())
{}

PoleUrzeduSkarbowego::PoleUrzeduSkarbowego(Widget *parent, Point pos, Size size,
                                           std::vector<TaxOffice> offices)
    : PoleListy(parent, pos, size, officeNames(offices)), m_offices(std::move(offices))
{}

std::string PoleUrzeduSkarbowego::kod() const
{
    const std::string name = text::upper(text::trim(pobierzDana()));
    for (const TaxOffice &office : m_offices) {
        if (text::upper(office.name) == name)
            return office.code;
    }
    return {};
}

} // namespace zv
