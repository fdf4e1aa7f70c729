// Bank-account field with its currency. cKonto is the account number as the
// field holds it; cWaluta its currency, "PLN" unless the program says
// otherwise. A Polish account (26 digits, optionally after "PL") must pass
// its check digits; other accounts are taken as they are.
#pragma once

#include "platform/libs/core/fields/PoleSprawdzane.h"

namespace zv {

class PoleKontaBankowego : public PoleSprawdzane {
public:
    PoleKontaBankowego(Widget *parent, Point pos, Size size = {510, 20});
    std::string_view className() const override { return "POLEKONTABANKOWEGO"; }
    std::string_view kindName() const override { return "Konto"; }

    void ustawDana(std::string account);
    std::string problem() const override;

    std::string cKonto;
    std::string cWaluta = "PLN";

protected:
    // A Polish account typed whole is shown in groups of four digits, as
    // the micro-account is ("61 1090 1014 0000 0712 1981 2874").
    void typed() override;
};

} // namespace zv
