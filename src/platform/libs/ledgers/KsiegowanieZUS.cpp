#include "platform/libs/ledgers/KsiegowanieZUS.h"

#include "platform/ui/Messages.h"

namespace zv {

void KsiegowanieZUS(PrzyciskZIkona &)
{
    POWIADOMIENIE("Ta funkcja nie jest dostępna w tej wersji programu.");
}

} // namespace zv
