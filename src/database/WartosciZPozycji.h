// The net and gross values of warehouse documents from one pass over their
// positions: what FunkcjeMagazynu::wartoscDokumentuNettoIBrutto gives for
// each document, without one query per document. The repair's header walk
// asks it once per document whose value it checks.
//
// A value depends on the price decimals and the VAT state of the document's
// year (`MagazynIMPP`, `WVat`), which the walk sets as it goes: a pass is
// made for each year folder, decimals and VAT state asked, and keeps both
// readings of every document (prices net and prices gross). A pass that
// meets a record a query would compare otherwise than by plain values (a
// key field without a value, a number with a fraction, a field of another
// type) gives no answers; the caller then asks the positions themselves.
#pragma once

#include "platform/libs/warehouse/FunkcjeMagazynu.h"
#include "platform/runtime/Decimal.h"

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace zv {

class WartosciZPozycji {
public:
    // {net, gross} of the document as wartoscDokumentuNettoIBrutto would
    // give them now; nothing when the pass could not answer.
    std::optional<std::pair<Decimal, Decimal>> wartosci(const KluczDokumentu &klucz, bool cenaBrutto);

private:
    // What the positions of one document come to, read both ways.
    struct Sumy {
        Decimal nettoZNetto, bruttoZNetto;   // prices net
        Decimal nettoZBrutto, bruttoZBrutto; // prices gross
    };
    struct Przebieg {
        bool udany = false;
        std::unordered_map<std::string, Sumy> dokumenty; // by klucz()
    };
    // Year folder, price decimals, VAT payer.
    using Ustawienia = std::tuple<int, int, bool>;

    static std::string klucz(long long rok, const std::string &symbol, long long miesiac, long long numer);
    Przebieg przejdz(int rokFolderu, int decimals, bool vat) const;

    std::optional<bool> m_perYear;
    std::map<Ustawienia, Przebieg> m_przebiegi;
};

} // namespace zv
