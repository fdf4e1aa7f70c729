// Contribution account field: the payer's individual social-insurance
// account, derived from and checked against the payer's NIP (see
// ident::contributionAccountFromNip).
//
// ustawDana(account, nip): an account given is shown as it is. Given none,
// the field keeps its number when that number already belongs to the NIP;
// otherwise it derives the number from the NIP, keeping the declaration
// range of the number it held (000 when it held none). A NIP that is no valid
// Polish NIP leaves the number alone.
#pragma once

#include "platform/libs/core/fields/PoleSprawdzane.h"

namespace zv {

class PoleNrs : public PoleSprawdzane {
public:
    PoleNrs(Widget *parent, Point pos, Size size = {230, 20});
    std::string_view className() const override { return "POLENRS"; }
    std::string_view kindName() const override { return "Numer rachunku składkowego"; }

    void ustawDana(std::string account, std::string_view nip = {});
    // The NIP last handed over, against which the number is checked.
    const std::string &nip() const { return m_nip; }
    std::string problem() const override;

private:
    std::string m_nip;
};

} // namespace zv
