// Record editor of one person authorised to issue the company's invoices
// (table OSOBYF): surname and first name, both required.
#pragma once

#include "platform/ui/OknoEdycji.h"

namespace zv {

class EdycjaOsobyUprawnionejDoWystawianiaFaktur : public OknoEdycji {
public:
    using OknoEdycji::OknoEdycji;
    std::string_view className() const override { return "EDYCJAOSOBYUPRAWNIONEJDOWYSTAWIANIAFAKTUR"; }

protected:
    void TworzPola() override;
    void WypelnijPola() override;
    bool PolaWypelnione() override;
    bool ZapiszZmiany() override;
    bool SaZmiany() override;
    OpisRekordu opisRekordu() const override
    {
        return {"zmienił dane tej osoby", "usunął tę osobę", "listę osób"};
    }
};

} // namespace zv
