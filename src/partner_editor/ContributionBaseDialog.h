// The contribution-base dialog: from which month, which social-insurance
// variant, and whether sickness (and, up to 2021, health) insurance is
// paid. "OK" hands the choice to the editor and closes the dialog.
#pragma once

#include "platform/ui/OknoModalne.h"

#include <functional>
#include <string>

namespace zv {

class PoleZaznaczenia;
class PoleZwijane;

class ContributionBaseDialog : public OknoModalne {
public:
    using Apply = std::function<void(int month, const std::string &variant, bool sickness, bool health)>;

    ContributionBaseDialog(int year, const std::string &titleCode, Apply apply);
    bool init() override;

    // The first four digits of the title code for a variant; codes compare
    // exactly ("M+" is not "M"), and an unknown code gives "0510".
    static std::string prefixFor(const std::string &variant);
    // The variant a title code's first four digits stand for.
    static std::string variantFor(const std::string &titleCode, int year);

    PoleZwijane *month = nullptr;
    PoleZwijane *variant = nullptr;
    PoleZaznaczenia *sickness = nullptr;
    PoleZaznaczenia *health = nullptr; // up to 2021

private:
    int m_year;
    std::string m_titleCode;
    Apply m_apply;
};

} // namespace zv
