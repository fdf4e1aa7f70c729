#include "period_close/OpcjeZakonczOkres.h"
#include "period_close/ZakonczOkres.h"

namespace zv {

void registerPeriodClosePublicNames(PublicNames &names)
{
    // ZakonczOkres():new([nRok], [nMiesiac]): the close opens its window at once.
    names.addClass("ZakonczOkres", [](const Args &args) -> ObjectRef {
        auto number = [&args](std::size_t i) -> std::optional<int> {
            if (i < args.size() && args[i].isNumber())
                return static_cast<int>(args[i].asNumber().toInteger());
            return std::nullopt;
        };
        return ZakonczOkres::otworz(number(0), number(1));
    });
    registerPeriodCloseOptionRows();
}

} // namespace zv
