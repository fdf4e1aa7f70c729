#include "platform/libs/ledgers/ZmienMiesiac.h"

#include "platform/libs/core/OknoGlowne.h"
#include "platform/runtime/Session.h"
#include "platform/ui/GrupaOpcji.h"
#include "platform/ui/Messages.h"

namespace zv {
bool zmienMiesiacKsiegowy(int month)
{
    if (month < 1 || month > 12)
        return false;
    Globals &g = globals();
    if (g.exists("MiesiacKsiegowy"))
        g.set("MiesiacKsiegowy", Value(month));
    else
        g.declare("MiesiacKsiegowy", Value(month));
    powiadomOknoGlowne("Aktualizuj");
    return true;
}

ZmienMiesiac::ZmienMiesiac(const Args &)
{
    const std::vector<std::string> &names = PoleWyboruMiesiaca::monthNames();
    std::vector<std::string> captions(names.begin(), names.begin() + std::min<std::size_t>(12, names.size()));
    int chosen = PYTANIECUSTOMOWE("Wybierz miesiąc księgowy", "Zmiana okresu księgowego", captions);
    if (zmienMiesiacKsiegowy(chosen))
        m_wybrany = chosen;
}

const ClassInfo &ZmienMiesiac::info()
{
    static const ClassInfo k = ClassBuilder<ZmienMiesiac>("ZmienMiesiac").build();
    return k;
}

void registerLedgersPublicNames(PublicNames &names)
{
    names.addClass<ZmienMiesiac>("ZmienMiesiac");
}

} // namespace zv
