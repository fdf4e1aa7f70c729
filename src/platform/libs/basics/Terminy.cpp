#include "platform/libs/basics/Terminy.h"

namespace zv {

Date terminPodatku(std::string_view kod, int rok, int miesiac)
{
    return figures::taxDueDate(kod, rok, miesiac);
}

Date terminSkladekZUS(int rok, int miesiac, figures::ZusPayer platnik)
{
    return figures::zusDueDate(rok, miesiac, platnik);
}

} // namespace zv
