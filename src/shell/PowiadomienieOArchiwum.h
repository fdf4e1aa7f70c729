// The backup reminder: due when the last backup is at least the set interval
// of days old, or there is none.
#pragma once

#include "shell/PierwszyStartUslugi.h"

#include <optional>
#include <vector>

namespace zv {

class PoleOpisu;

class PowiadomienieOArchiwum : public OknoInformacyjne {
public:
    std::string_view className() const override { return "POWIADOMIENIEOARCHIWUM"; }

    bool init() override;
    bool potrzebneArchiwum();
    // Days since the last backup; nothing when there is none or it is more
    // than 1000 days old.
    std::optional<long> iloscDniOdArchiwum();

    PoleOpisu *tekst() const { return m_tekst; }
    const std::vector<PrzyciskZIkona *> &przyciski() const { return m_przyciski; }

protected:
    void content() override;
    void dostosuj() override;

private:
    PoleOpisu *m_tekst = nullptr;
    std::vector<PrzyciskZIkona *> m_przyciski;
};

} // namespace zv
