// What's new: the e-invoicing integration. Opened at start until the user
// ticks "Nie pokazuj więcej tego okna", and from the Help menu.
#pragma once

#include "shell/OknoKreatora.h"

namespace zv {

class Panel;
class PoleZaznaczenia;

class Nowosci : public OknoKreatora {
public:
    std::string_view className() const override { return "NOWOSCI"; }

    static constexpr const char *kWylaczone = "ksef-2.0";

    bool init() override;
    // True while the user has not switched the window off.
    static bool czyPokazac();
    // Records the check box, then closes.
    void zamknij() override;
    void dostosuj() override;

    PoleZaznaczenia *pole() const { return m_pole; }

protected:
    void content() override;

private:
    PoleZaznaczenia *m_pole = nullptr;
    Panel *m_static = nullptr;
};

} // namespace zv
