#include "platform/libs/core/fields/PoleUrzeduSkarbowego.h"

#include "platform/runtime/Text.h"

namespace zv {

namespace {

std::vector<std::string> officeNames(const std::vector<TaxOffice> &offices)
{
    std::vector<std::string> names;
    for (const TaxOffice &office : offices)
        names.push_back(office.name);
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
