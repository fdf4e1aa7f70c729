// The taxpayer's special legal status: none, in liquidation, in
// restructuring, in bankruptcy, or an estate. Its value is the one-letter
// code stored in FIRMA.STATUS_POD.
#pragma once

#include "platform/ui/PoleZwijane.h"

#include <optional>

namespace zv {

// How far the company form's drop-downs open their list below their box.
constexpr int kCompanyListHeight = 180;

class PoleStatusuPodatnika : public PoleZwijane {
public:
    // `pos` and `size` are those of the visible box; the field takes
    // kCompanyListHeight pixels more below it for its open list. Without them the base's
    // defaults apply.
    PoleStatusuPodatnika(Widget *parent, std::optional<Point> pos = std::nullopt,
                         std::optional<Size> size = std::nullopt);
    // Builds the list and selects the row of no special status (" ").
    PoleStatusuPodatnika *create();
};

} // namespace zv
