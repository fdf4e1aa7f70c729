#include "platform/libs/taxforms/FormularzDRA.h"

#include "platform/db/NamedTableWalk.h"
#include "platform/db/Table.h"
#include "platform/libs/payroll/ZUSWspolnika.h"
#include "platform/libs/print/Druk.h"

namespace zv {

Status FormularzDRA::przeczytaj(int miesiac, std::uint32_t rekord)
{
    m_miesiac = miesiac;
    m_wspolnik.reset();
    m_spoleczne.reset();
    m_funduszPracy.reset();
    m_zdrowotna.reset();
    const int obszar = tablePool().current();
    tablePool().setLastError(Status::ok());
    if (OTWORZZBIOR("WSPOLNIK") < 0) {
        Status why = openFailure("WSPOLNIK");
        tablePool().select(obszar);
        return why.kind() == Status::Kind::NotFound ? Status::ok() : tableFailure("WSPOLNIK", why);
    }
    Table *t = tablePool().table();
    Status read = t->goTo(rekord);
    if (read && !t->eof()) {
        m_wspolnik = Wspolnik::wczytaj(*t);
        ZUSWSPOLNIKA zus;
        zus.nRok = m_rok;
        // A table that cannot be read gives no amounts, not zero ones.
        read = zus.fromDB();
        if (read && miesiac >= 1 && miesiac <= 12) {
            namespace k = kolumnaZUS;
            const ArrayRef rows = zus.toArray();
            for (const Value &row : *rows) {
                if (!row.isArray() || k::kwota(row.asArray(), k::kMiesiac) != Decimal(miesiac))
                    continue;
                m_spoleczne = k::kwota(row.asArray(), k::kSpoleczne);
                m_funduszPracy = k::kwota(row.asArray(), k::kFunduszPracy);
                m_zdrowotna = k::kwota(row.asArray(), k::kZdrowotna);
            }
        }
    }
    read = keepFirst(std::move(read), tablePool().closeLast());
    tablePool().select(obszar);
    return tableFailure("WSPOLNIK", read);
}

std::optional<Decimal> FormularzDRA::przelew() const
{
    if (!m_spoleczne)
        return std::nullopt;
    return *m_spoleczne + *m_funduszPracy + *m_zdrowotna;
}

std::string FormularzDRA::proponowanaNazwaWydruku() const
{
    return "ZUS DRA " + okresFormularza(m_rok, m_miesiac) + " 01";
}

PrintedList FormularzDRA::wydruk() const
{
    PrintedList list;
    list.title = proponowanaNazwaWydruku();
    list.headings = {"Składki", "Kwota"};
    list.widths = {50, 16};
    if (m_wspolnik)
        list.details = {{"Płatnik", m_wspolnik->imie + " " + m_wspolnik->nazwisko},
                        {"NIP", m_wspolnik->nip},
                        {"PESEL", m_wspolnik->zusPESEL}};
    if (!m_spoleczne) {
        list.details.push_back({"Uwaga", "brak tabeli składek wspólnika"});
        return list;
    }
    list.rows = {{"Ubezpieczenia społeczne", ZLOTY(*m_spoleczne)},
                 {"Fundusz Pracy i Fundusz Solidarnościowy", ZLOTY(*m_funduszPracy)},
                 {"Ubezpieczenie zdrowotne", ZLOTY(*m_zdrowotna)},
                 {"Razem do zapłaty", ZLOTY(*przelew())}};
    return list;
}

std::unique_ptr<FormularzDRA> URUCHOMDRA(int rok)
{
    return std::make_unique<FormularzDRA>(rok);
}

} // namespace zv
