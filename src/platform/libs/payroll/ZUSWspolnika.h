// An owner's yearly social (ZUS) and health contribution table: twelve
// month rows with the bases and the contributions, computed by the year's
// rules (StawkiZUS.h), stored in the partner record's memo ZUS_WSP as XML.
//
// The month table travels as an array of twelve rows; each row is an array
// whose elements are the columns below (numbered from 1).
#pragma once

#include "platform/runtime/Status.h"
#include "platform/runtime/Value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zv {

// The columns of a month row.
namespace kolumnaZUS {
constexpr int kMiesiac = 1;           // month number 1..12
constexpr int kPodstawaSpoleczna = 2; // social base (0: none)
constexpr int kEmerytalna = 3;
constexpr int kRentowa = 4;
constexpr int kChorobowa = 5;
constexpr int kWypadkowa = 6;
constexpr int kFunduszPracy = 7;
constexpr int kSpoleczne = 8;               // pension + disability + sickness + accident
constexpr int kPodstawaZdrowotna = 9;       // health base (computed)
constexpr int kDochod = 10;                 // income (scale, linear) the user gives for the health base
constexpr int kZdrowotna = 11;              // health contribution
constexpr int kZdrowotnaOdliczana = 12;     // up to 2021: the part deducted from the tax
constexpr int kZdrowotneLicz = 13;          // health variant (MapaZdrowotneLicz)
constexpr int kUbezpieczenieChorobowe = 14; // logical: sickness insurance chosen
constexpr int kWariant = 15;                // social variant code: " ", "S", "M", "M+", "U", "P", "W"
constexpr int kLiczba = 15;

// The amount in the column (numbered from 1) of a month row; zero when the
// row is shorter or holds no number there.
inline Decimal kwota(const Array &row, int column)
{
    const std::size_t i = static_cast<std::size_t>(column - 1);
    return i < row.size() && row[i].isNumber() ? row[i].asNumber() : Decimal();
}
} // namespace kolumnaZUS

// A value mapping: {value, text} pairs.
using MapaWartosci = std::vector<std::pair<int, std::string>>;
struct Mapowanie {
    // The text of `value` in `mapa`; "" when it is not there.
    static std::string opis(int value, const MapaWartosci &mapa);
};

// The settings the computation asks for whenever it needs them. The partner
// editor installs them on the computation object and on the month browser.
struct FeederyZUSWspolnika {
    std::function<bool()> ksiegowanieSkladekZUSDoPKPiR;
    std::function<bool()> ksiegowanieFPDoPKPiR;
    std::function<bool()> ksiegowanieSkladekZdrowotneDoPKPiR;
    std::function<bool()> dodawanieSkladekZdrowotnychDoKosztow;
    std::function<bool()> skladkiOdliczaneWDanymMiesiacu;
    // True: health contributions are not computed (the entered ones stay).
    std::function<bool()> nieObliczajZdrowotnego;
    // Twelve characters, "T" at the contribution-holiday month.
    std::function<std::string()> wakacjeZUS;
    // Twelve characters; at a holiday month "T" exempts sickness insurance
    // too, "N" keeps it, " " decides automatically (exempt).
    std::function<std::string()> wakacjeZUSzwolnienieZchorobowego;
    // Exemption periods, rows {reason "L4"/"Inny", first day, last day, illness code}.
    std::function<Array()> okresyZwolnienia;
    std::function<Date()> dataRozpoczeciaDzialalnosci;
    // Flat rate: the previous year's revenue when the health contribution is
    // based on it, nothing when it is not. Unset: read from the person's
    // stored record of the year (found by PESEL).
    std::function<std::optional<Decimal>()> przychodPoprzedniegoRoku;
};

// What a recomputation of all partners did: the records rewritten, the
// ones left as they were because another user held their lock, and the
// write that failed (the recomputation stops at it).
struct PrzeliczenieWspolnikow {
    bool otwarto = false; // the working year's partner table opened
    int przeliczone = 0;
    std::vector<uint32_t> zablokowane; // record numbers
    // Records whose stored table could not be read, left as they were.
    struct Nieodczytany {
        uint32_t rekord;
        Status powod;
    };
    std::vector<Nieodczytany> nieodczytane;
    Status blad; // the table not opened, the first failed read, write or close
};

class ZUSWSPOLNIKA : public FeederyZUSWspolnika {
public:
    ZUSWSPOLNIKA();

    std::string cNazwisko;
    std::string cPESEL;
    std::string cKodTytuluUbezpieczen;
    int nPIT5L = 0; // 0 PIT-5 and PIT-5L, 1 PIT-5, 2 PIT-5L
    int nRok = 0;
    bool lPobranoOstatniRok = false;
    // The current tax settlement (overrides nPIT5L when set).
    std::function<int()> pit5L;

    // ---- Loading and storing ----
    // The table of the current WSPOLNIK record of the current work area
    // (names, PESEL, title code, PIT5L and the memo ZUS_WSP). No record, a
    // memo that cannot be read or one that holds no table is the failure
    // (and the table is empty): never an empty table taken for the stored one.
    Status fromDB();
    // The stored table; a text that is not our XML leaves an empty table
    // and answers false.
    bool fromXML(const std::string &xml);
    // Equal contents give equal text.
    std::string toXML() const;
    void fromArray(const ArrayRef &months);
    ArrayRef toArray() const;

    // ---- Computation ----
    // The computed month table of `months` (bases kept, contributions worked out).
    ArrayRef oblicz(const ArrayRef &months) const;
    // Fills the bases from `startMonth` to December for a social variant;
    // nothing (NIL) when no month was filled.
    Value wypelnijPodstawePelna(const ArrayRef &months, int startMonth, const std::string &variant,
                                bool sickness, bool health, Date birthDate, Date businessStart,
                                const std::string &suspension, const std::string &pesel) const;
    // That month's base; NIL when there is none.
    Value podstawaUbezpieczeniaSpolecznego(int month) const;
    Value podstawaUbezpieczeniaZdrowotnego(int month) const;

    // ---- Class messages ----
    // The person's social contributions of a year (from that year's WSPOLNIK
    // record with this PESEL) posted to the book, respectively deducted from income.
    // The failure of the record or its table is the result.
    static Result<Decimal> skladkiSpoleczneZaliczoneDoPKPiR(const std::string &pesel, int year);
    static Result<Decimal> skladkiSpoleczneOdliczoneWRoku(const std::string &pesel, int year);
    // Recomputes the stored contribution table of every partner record of
    // the working year (holiday months from the record) and writes it back
    // under the record's lock. A record whose lock stays refused or whose
    // table cannot be read is left as it was, and the rest go on; a table
    // that does not open or a read or write that fails stops it (`blad`).
    static PrzeliczenieWspolnikow przeliczWszystko();
    // Health variants and the row element that holds the variant.
    static const MapaWartosci &MapaZdrowotneLicz();
    static int KolumnaZdrowotneLicz() { return kolumnaZUS::kZdrowotneLicz; }

    // Health variants.
    static constexpr int kZdrowotneAutomatycznie = 0;
    static constexpr int kZdrowotneSkala = 1;
    static constexpr int kZdrowotneLiniowy = 2;
    static constexpr int kZdrowotneRyczalt1 = 3; // revenue up to 60 000 zł
    static constexpr int kZdrowotneRyczalt2 = 4; // up to 300 000 zł
    static constexpr int kZdrowotneRyczalt3 = 5; // above 300 000 zł
    static constexpr int kZdrowotneKarta = 6;
    static constexpr int kZdrowotneBrak = 7;

    // An empty month table of twelve rows.
    static ArrayRef pustaTabela();
    int rok() const;

private:
    ArrayRef m_months;
};

} // namespace zv
