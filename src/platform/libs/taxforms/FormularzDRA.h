// The monthly settlement declaration DRA of an owner who pays contributions
// for himself alone: filled for a month and an owner from his ZUS table
// (the payroll's computation stored with his record), its transfer pays
// the social, Labour Fund and health contributions of that month.
#pragma once

#include "platform/libs/basics/Wspolnik.h"
#include "platform/libs/taxforms/Formularz.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace zv {

class FormularzDRA : public Formularz {
public:
    explicit FormularzDRA(int rok) : m_rok(rok) {}

    // An unknown owner, or one without a ZUS table, leaves the form
    // without a transfer; so does one whose table cannot be read, and that
    // is the failure.
    Status przeczytaj(int miesiac, std::uint32_t rekord);

    std::optional<Decimal> przelew() const override;
    // "ZUS DRA yyyy-mm 01": the report of the month.
    std::string proponowanaNazwaWydruku() const override;
    PrintedList wydruk() const override;

private:
    int m_rok;
    int m_miesiac = 0;
    std::optional<Wspolnik> m_wspolnik;
    std::optional<Decimal> m_spoleczne, m_funduszPracy, m_zdrowotna;
};

std::unique_ptr<FormularzDRA> URUCHOMDRA(int rok);

} // namespace zv
