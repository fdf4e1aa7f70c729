// The advance forms of an owner's income tax: PIT-5 on the scale and PIT-5L
// at the linear rate. Filled for a month and an owner, the form shows his
// income from January, the contributions deducted, the tax and the advances
// before, and its transfer pays the month's advance (Zaliczki.h). A
// quarterly owner pays in the last month of a quarter only.
#pragma once

#include "platform/libs/taxforms/DanePodatnika.h"
#include "platform/libs/taxforms/Formularz.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zv {

class FormularzZaliczki : public Formularz {
public:
    enum class Rodzaj { Skala, Liniowy };
    FormularzZaliczki(Rodzaj rodzaj, int rok) : m_rodzaj(rodzaj), m_rok(rok) {}

    // Fills the form for the month and the owner of WSPOLNIK record
    // `rekord`; an unknown owner leaves it empty, without a transfer.
    void przeczytaj(int miesiac, std::uint32_t rekord);

    std::optional<Decimal> przelew() const override { return m_doZaplaty; }
    // When the year's scale is not published: which scale the advance took,
    // for the user; empty otherwise.
    const std::string &uwaga() const { return m_uwaga; }
    std::string proponowanaNazwaWydruku() const override;
    PrintedList wydruk() const override;

private:
    Rodzaj m_rodzaj;
    int m_rok;
    int m_miesiac = 0;
    std::optional<DanePodatnika> m_dane;
    std::optional<Decimal> m_doZaplaty;
    std::string m_uwaga;
};

std::unique_ptr<FormularzZaliczki> URUCHOMPIT5(int rok);
std::unique_ptr<FormularzZaliczki> URUCHOMPIT5L(int rok);

} // namespace zv
