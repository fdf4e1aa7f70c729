// The list of persons authorised to issue the company's invoices (table
// OSOBYF), with the default issuer marked. The default issuer is the text
// "first name surname" kept in FIRMA.OSOBA_FAKT and in the company object.
#pragma once

#include "platform/ui/Plan.h"

namespace zv {

class PlanOsobUprawnionychDoWystawianiaFaktur : public Plan {
public:
    explicit PlanOsobUprawnionychDoWystawianiaFaktur(Window *parent = nullptr) : m_parent(parent) {}
    std::string_view className() const override { return "PLANOSOBUPRAWNIONYCHDOWYSTAWIANIAFAKTUR"; }

    bool init() override;

    // "first name surname" of the current record of the current work area.
    static std::string osoba();
    // Whether that text names the company's default issuer.
    static bool jestDomyslna(const std::string &person);

    void nowy();
    void edytuj();
    void ustaw();
    void usun();

private:
    Window *m_parent;
};

} // namespace zv
