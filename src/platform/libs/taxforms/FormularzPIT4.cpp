#include "platform/libs/taxforms/FormularzPIT4.h"

#include "platform/db/NamedTableWalk.h"
#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/runtime/Text.h"

namespace zv {

Status FormularzPIT4::przeczytaj(int miesiac)
{
    m_miesiac = miesiac;
    m_pracownicy.clear();
    const Status read = walkNamedTable("PRACOW", [&](const Table &t) {
        m_pracownicy.push_back({text::trim(textField(t, "NAZWISKO")) + " " + text::trim(textField(t, "IMIE")),
                                text::trim(textField(t, "PESEL"))});
    });
    if (!read)
        m_pracownicy.clear();
    return read;
}

std::string FormularzPIT4::proponowanaNazwaWydruku() const
{
    return "PIT-4 " + okresFormularza(m_rok, m_miesiac);
}

PrintedList FormularzPIT4::wydruk() const
{
    PrintedList list;
    list.title = "PIT-4 Zaliczki pobrane przez płatnika " + okresFormularza(m_rok, m_miesiac);
    list.details = {{"Uwaga", "program nie prowadzi list płac: kwoty pobranych zaliczek nie są znane"}};
    list.headings = {"Pracownik", "PESEL"};
    list.widths = {50, 16};
    list.rows = m_pracownicy;
    return list;
}

std::unique_ptr<FormularzPIT4> URUCHOMPIT4(int rok)
{
    return std::make_unique<FormularzPIT4>(rok);
}

} // namespace zv
