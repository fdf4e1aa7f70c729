// The VAT-rate cache: the dated rate sets of STVAT as the module libraries
// apply them. Wczytaj reads the table again after the sets changed.
#pragma once

#include "platform/runtime/Date.h"
#include "platform/runtime/Decimal.h"

#include <array>
#include <string>
#include <vector>

namespace zv {

struct ZestawStawekVat {
    Date data;                        // in force from this day
    std::array<Decimal, 5> stawki;    // PTU_A .. PTU_E
    std::array<std::string, 4> opisy; // PTU_A_N .. PTU_D_N
    bool okresPrzejsciowy = false;    // OKRES_P
};

class STAWKIVAT {
public:
    // Reads every set of STVAT, oldest first; a table that does not open
    // leaves the cache empty.
    static void Wczytaj();
    // The sets as last read (the session's).
    static const std::vector<ZestawStawekVat> &zestawy();
    // How many times the cache was read in this session.
    static int iloscWczytan();
};

} // namespace zv
