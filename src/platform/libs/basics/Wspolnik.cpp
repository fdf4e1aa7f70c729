#include "platform/libs/basics/Wspolnik.h"

#include "platform/db/NamedTableWalk.h"
#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/libs/core/fields/Identifiers.h"
#include "platform/runtime/Text.h"

namespace zv {

bool toOsobaWspolpracujaca(std::string_view titleCode)
{
    return text::trim(titleCode).starts_with("0511");
}

Wspolnik Wspolnik::wczytaj(const Table &t)
{
    auto tekst = [&](const char *field) { return text::trim(textField(t, field)); };
    Wspolnik w;
    w.rekord = t.recno();
    w.imie = tekst("IMIE");
    w.nazwisko = tekst("NAZWISKO");
    w.nip = tekst("NIP");
    w.pesel = tekst("PESEL");
    w.zusPESEL = tekst("Z_PESEL").empty() ? w.pesel : tekst("Z_PESEL");
    w.mikrorachunek = tekst("MIKRO_R").empty() ? ident::microAccountFromNip(w.nip) : tekst("MIKRO_R");
    w.numerRachunkuSkladkowego =
        tekst("NRS").empty() ? ident::contributionAccountFromNip(w.nip) : tekst("NRS");
    w.podOkres = static_cast<int>(numberField(t, "POD_OKRES").toInteger());
    w.pit5L = static_cast<int>(numberField(t, "PIT5L").toInteger());
    w.kodTytulu = tekst("KOD_T_UB");
    return w;
}

Result<std::vector<Wspolnik>> wspolnicy(const std::function<bool(const Wspolnik &)> &wybierz)
{
    std::vector<Wspolnik> out;
    const Status read = walkNamedTable("WSPOLNIK", [&](const Table &t) {
        Wspolnik w = Wspolnik::wczytaj(t);
        if (!toOsobaWspolpracujaca(w.kodTytulu) && (!wybierz || wybierz(w)))
            out.push_back(std::move(w));
    });
    if (!read)
        return read;
    return out;
}

} // namespace zv
