// Tax-office picker: the value is the office's name as the office list
// gives it ("URZĄD SKARBOWY W PUŁTUSKU"); kod() gives its four-digit code.
#pragma once

#include "platform/libs/core/fields/Places.h"
#include "platform/libs/core/fields/PoleListy.h"

namespace zv {

class PoleUrzeduSkarbowego : public PoleListy {
public:
    // The offices of the core library's list (Places.h), or those given.
    PoleUrzeduSkarbowego(Widget *parent, Point pos, Size size = {510, 20});
    PoleUrzeduSkarbowego(Widget *parent, Point pos, Size size, std::vector<TaxOffice> offices);
    std::string_view className() const override { return "POLEURZEDUSKARBOWEGO"; }

    const std::vector<TaxOffice> &offices() const { return m_offices; }
    // The chosen office's code, "" for a name the list lacks.
    std::string kod() const;

private:
    std::vector<TaxOffice> m_offices;
};

} // namespace zv
