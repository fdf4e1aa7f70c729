// Tax micro-account field. ustawDana(account, nip) shows the account given;
// given no account it shows the micro-account derived from the NIP (see
// ident::microAccountFromNip), and nothing when the NIP is no valid Polish
// NIP. The user may type an account by hand.
#pragma once

#include "platform/libs/core/fields/PoleSprawdzane.h"

namespace zv {

class PoleMikrorachunku : public PoleSprawdzane {
public:
    PoleMikrorachunku(Widget *parent, Point pos, Size size = {230, 20});
    std::string_view className() const override { return "POLEMIKRORACHUNKU"; }
    std::string_view kindName() const override { return "Mikrorachunek"; }

    void ustawDana(std::string account, std::string_view nip = {});
    std::string problem() const override;
};

} // namespace zv
