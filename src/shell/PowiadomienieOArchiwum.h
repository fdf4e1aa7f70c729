// The backup reminder: due when the last backup is at least the set interval
// of days old, or there is none.
#pragma once

#include "shell/Powiadomienie.h"

#include <optional>

namespace zv {

class PowiadomienieOArchiwum : public Powiadomienie {
public:
    std::string_view className() const override { return "POWIADOMIENIEOARCHIWUM"; }

    bool init() override;
    bool potrzebneArchiwum();
    // Days since the last backup; nothing when there is none or it is more
    // than 1000 days old.
    std::optional<long> iloscDniOdArchiwum();

protected:
    void content() override;
};

} // namespace zv
