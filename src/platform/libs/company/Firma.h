// The current company (`oFirma`) and its settings (`oUstawieniaFirmy`):
// objects whose members are named like table fields, refilled by
// WYBIERZTAFIRME whenever the current company is reopened.
#pragma once

#include "platform/libs/company/FieldBag.h"
#include "platform/os/Status.h"

#include <string>

namespace zv {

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
// company record and partner records, and `oUstawieniaFirmy` from the
// company settings of the data root. A year without a company record leaves
// the company empty.
void WYBIERZTAFIRME();

} // namespace zv
