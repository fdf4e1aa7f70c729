// The month browser of an owner's contribution table: twelve rows with the
// social base, the social contributions, the health base and contribution.
// It shows aArray; oZUS is the computation object behind it, replaceable at
// any time. The partner editor installs its setting feeders on it as on the
// computation object.
#pragma once

#include "platform/libs/payroll/ZUSWspolnika.h"
#include "platform/ui/Przegladarka.h"

#include <memory>

namespace zv {

class PRZEGLADARKAZUSWSPOLNIKA : public Przegladarka, public FeederyZUSWspolnika {
public:
    PRZEGLADARKAZUSWSPOLNIKA(Widget *parent, Point pos, Size size);
    std::string_view className() const override { return "PRZEGLADARKAZUSWSPOLNIKA"; }

    std::shared_ptr<ZUSWSPOLNIKA> oZUS;
    // The table shown.
    ArrayRef getArray() const { return aArray; }
};

} // namespace zv
