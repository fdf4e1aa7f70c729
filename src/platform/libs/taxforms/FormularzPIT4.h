// The employer's PIT-4 form of a month: it lists the employees of the
// payroll (PRACOW). The program keeps no wages and no tax withheld from
// them, so the form offers no transfer and names no amount.
#pragma once

#include "platform/libs/taxforms/Formularz.h"

#include <memory>
#include <vector>

namespace zv {

class FormularzPIT4 : public Formularz {
public:
    explicit FormularzPIT4(int rok) : m_rok(rok) {}

    // The failure when the employees' table cannot be opened or read.
    Status przeczytaj(int miesiac);

    std::string proponowanaNazwaWydruku() const override;
    PrintedList wydruk() const override;

private:
    int m_rok;
    int m_miesiac = 0;
    std::vector<std::vector<std::string>> m_pracownicy; // name, PESEL
};

std::unique_ptr<FormularzPIT4> URUCHOMPIT4(int rok);

} // namespace zv
