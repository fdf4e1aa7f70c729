// The update reminder: due when the running version was first started at
// least the set interval of days ago.
#pragma once

#include "platform/runtime/Date.h"
#include "shell/PierwszyStartUslugi.h"
#include "shell/Powiadomienie.h"

namespace zv {

// A whole number of days as stored: empty, 0 or no number means 30.
int interwalDni(const std::string &text);
// A date text of the settings; the empty date when it is no date.
Date dataUstawien(const std::string &text);

class PowiadomienieOAktualizacjach : public Powiadomienie {
public:
    std::string_view className() const override { return "POWIADOMIENIEOAKTUALIZACJACH"; }

    bool init() override;
    // Records a new version (with today's date) and says whether the
    // reminder is due.
    bool potrzebnaAktualizacja();
    // Days since the running version was first seen.
    long iloscDniOdAktualizacji();

protected:
    void content() override;
};

} // namespace zv
