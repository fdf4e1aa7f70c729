// The current company (`oFirma`) and its settings (`oUstawieniaFirmy`):
// objects whose members are named like table fields, refilled by
// WYBIERZTAFIRME whenever the current company is reopened.
#pragma once

#include "platform/libs/company/FieldBag.h"
#include "platform/os/Status.h"

#include <string>

namespace zv {

// The company record's columns are members under their own names (NIP,
// EMAIL, KOD, OSOBA_FAKT, ...); the members below are read under the names
// the modules use.
class Firma : public FieldBag {
public:
    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }

    // Number of owner and partner records of the working year.
    long IloscWspolnikow = 0;
    // Number of those who are natural persons.
    long IloscOsobFizycznych = 0;
    // The stored legal form: "F" a natural person (sole trader), "P" not.
    std::string formaPrawna() const;
    // A VAT payer in the month: the month's mark in WVAT12 ("T" yes, "N"
    // no), or WVAT when the month has no mark.
    bool czyWVat(long miesiac) const;
    // Takes the VAT state from the global WVat (the repair sets it per year).
    void UaktualnijWVAT();

    // ---- Taxation ----
    // The company keeps the revenue-and-expense book: it has a company
    // record taxed neither at the flat rate, by the tax card nor without a
    // form.
    bool pkpir() const;
    bool ryczalt() const { return logical("RYCZALT"); }
    bool kartaPodatkowa() const { return logical("KARTA_POD"); }
    // A revenue register kept for private rental.
    bool ewidencjaPrzychoduNaPotrzebyNajmuPrywatnego() const { return logical("RYCZALT_N"); }
    // A flat-rate company that returns to the book (on the tax scale) in the
    // middle of 2022.
    bool powrotNaPKPiR() const { return ryczalt() && logical("PNS2022"); }
    // Income-tax forms of the owners: PIT5 someone on the tax scale, PIT5L
    // someone on the linear tax (each owner's PIT5L column: 0 both, 1 scale,
    // 2 linear). A company without owners is on the scale.
    bool PIT5 = false;
    bool PIT5L = false;
    // A book-keeping owner on the linear tax returns to the scale in 2022.
    bool powrotNaSkale = false;

    // The warehouse library is part of the program: every company with a
    // record keeps its stock there (gospodarkaMagazynowa true); no member
    // value before a company is loaded.

    // ---- Identity ----
    std::string nazwaSkrocona() const;
    std::string urzadSkarbowy() const;
    // The tax micro-account: the stored one, else the one derived from the NIP.
    std::string mikrorachunek() const;

    // Fills the company from the year's company and partner records of a
    // data root; a year without a company record leaves it empty. A table
    // that cannot be opened or read to its end is the failure returned.
    Status wczytaj(const std::string &dataRoot, int year);

private:
    Status readOwners(const std::string &dataRoot, int year);
    bool logical(std::string_view column) const;
};

// Per-company settings. Stored in the data root's "UstawieniaFirmy.ini",
// section [Ustawienia], one key per member.
class UstawieniaFirmy : public FieldBag {
public:
    static constexpr const char *kFileName = "UstawieniaFirmy.ini";

    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }

    // Reads the settings of the company in this data root; a missing file
    // leaves every member empty.
    Status wczytaj(const std::string &dataRoot);
    // Stores every member set as text.
    Status zapisz(const std::string &dataRoot) const;
};

// Reopens the current company: fills `oFirma` from the working year's
// company record and partner records, `oUstawieniaFirmy` from the company
// settings of the data root, and the company's mirror variables (Firma,
// FirmaPelna, Ryczalt, WVat, the quarterly flags, ...) for the modules.
void WYBIERZTAFIRME();

} // namespace zv
