// FUNKCJEMAGAZYNU: the warehouse functions other libraries call on the
// class — document numbers, document values from their positions and the
// seek key of an item's positions — and the short turnover report of one
// item (RAPORTOBROTOWSKROCONY), whose stock is what the documents give.
#pragma once

#include "platform/runtime/Decimal.h"
#include "platform/runtime/Status.h"
#include "platform/runtime/Value.h"

#include <optional>
#include <string>
#include <utility>

namespace zv {

struct KluczDokumentu {
    int rok = 0;
    std::string symbol; // three characters, "PZ " padded
    int miesiac = 0;
    int numer = 0;
};

struct FunkcjeMagazynu {
    // "PZ 12/03/2025": kind, number, month and year of a document.
    static std::string pelenNumer(const KluczDokumentu &klucz);
    // The full number of the document of the current record of the current
    // work area (a header or a position).
    static std::string numerDokumentu();
    // {net, gross} of a document from its positions: quantity x price less
    // the discount, rounded to `MagazynIMPP` decimals; gross prices are
    // taken as they are and net derived at the rate 23 % when the company
    // pays VAT (`WVat`), net prices likewise for gross. Positions that
    // cannot be read give no value at all (never a part of it).
    static Result<std::pair<Decimal, Decimal>> wartoscDokumentuNettoIBrutto(const KluczDokumentu &klucz,
                                                                            bool cenaBrutto);
    // The seek key of one item's positions in the positions' second order.
    static std::string kluczTowaru(const std::string &magazyn, const std::string &index);
};

// The key of the current record of the current work area.
KluczDokumentu kluczBiezacegoRekordu();

class RaportObrotowSkrocony {
public:
    RaportObrotowSkrocony(std::string magazyn, std::string index);
    // The quantity the item's positions give: receipts and production add,
    // issues and corrections of issues subtract, invoices move nothing.
    // Positions that cannot be read give no stock at all.
    Result<Decimal> stan() const;
    // The quantity one position of a document with this symbol adds
    // (negative: takes away); nothing for a position that moves no stock.
    static std::optional<Decimal> zmiana(const std::string &symbol, const Decimal &ilosc);

private:
    std::string m_magazyn;
    std::string m_index;
};

// The kinds of warehouse documents, as three-character symbols tested by
// substring against these lists.
inline constexpr const char *kPrzyjecia = "PZ |PW |MM+|RR |BO ";
inline constexpr const char *kProdukcja = "PR ";
inline constexpr const char *kWydania = "WZ |RW |MM-";
inline constexpr const char *kKorektaWydania = "KWZ";
inline constexpr const char *kKorektaPrzyjecia = "KPZ|KRR";
inline constexpr const char *kFaktury = "FW |FP |KFW|KWP";

// Whether the symbol occurs in the list text.
inline bool rodzajDokumentu(const std::string &symbol, std::string_view lista)
{
    return !symbol.empty() && lista.find(symbol) != std::string_view::npos;
}

} // namespace zv
