// The list of the contribution rates and amounts of the accounting year, as
// the owner's contribution computation uses them: opened and left to itself.
#pragma once

#include "platform/ui/Window.h"

namespace zv {

class Przegladarka;

class PLANWSPOLCZYNNIKOWPLAC : public Window {
public:
    PLANWSPOLCZYNNIKOWPLAC();
    std::string_view className() const override { return "PLANWSPOLCZYNNIKOWPLAC"; }
    bool init() override;
    // Opens and shows the window; null when it did not open.
    static std::shared_ptr<PLANWSPOLCZYNNIKOWPLAC> otworz();

    Przegladarka *oPrzegladarka = nullptr;
};

} // namespace zv
