#include "platform/libs/core/KatalogiProgramu.h"

#include "platform/runtime/Session.h"

namespace zv {

std::string KatalogiProgramu::archiwum(std::string_view kind)
{
    const Globals &g = globals();
    const std::string company =
        g.exists("gFirma") && !g.text("gFirma").empty() ? g.text("gFirma") : "Firma podstawowa";
    return g.text("KatalogProgramu") + "/Archiwum/" + company + "/" + std::string(kind) + "/";
}

} // namespace zv
