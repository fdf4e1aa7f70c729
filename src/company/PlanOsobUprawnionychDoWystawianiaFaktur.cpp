#include "company/PlanOsobUprawnionychDoWystawianiaFaktur.h"

#include "company/EdycjaOsobyUprawnionejDoWystawianiaFaktur.h"
#include "platform/db/Table.h"
#include "platform/db/TablePool.h"
#include "platform/db/Xbase.h"
#include "platform/libs/company/Firma.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Gui.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ProstaPrzegladarka.h"
#include "platform/ui/RamkaPrzyciskow.h"

namespace zv {

std::string PlanOsobUprawnionychDoWystawianiaFaktur::osoba()
{
    Table *t = tablePool().table();
    if (!t)
        return {};
    auto field = [t](const char *name) {
        Value v = t->get(name);
        return v.isText() ? text::trim(v.asText()) : std::string();
    };
    return field("IMIE") + " " + field("NAZWISKO");
}

bool PlanOsobUprawnionychDoWystawianiaFaktur::jestDomyslna(const std::string &person)
{
    auto firma = (globals().exists("oFirma") ? globals().objectAs<Firma>("oFirma") : nullptr);
    return firma && text::equalExact(text::trim(person), text::trim(firma->text("OSOBA_FAKT")));
}

bool PlanOsobUprawnionychDoWystawianiaFaktur::init()
{
    if (!Init(m_parent, {580, 350}, "Osoby uprawnione do wystawiania faktur", 158))
        return false;
    utworzPrzegladarke("OSOBYF");
    Przegladarka->addColumn(
        [] {
            const char *picture = jestDomyslna(osoba()) ? "WdgBitmapYes" : "WdgBitmapNo";
            return globals().exists(picture) ? globals().get(picture) : Value();
        },
        3, "Domyślne");
    Przegladarka->addColumn(BLOKPOLA("NAZWISKO"), 20, "Nazwisko");
    Przegladarka->addColumn(BLOKPOLA("IMIE"), 20, "Imię");
    oOknoEdycji = [](const std::string &title, int area, long record, ProstaPrzegladarka *list) {
        gui().open<EdycjaOsobyUprawnionejDoWystawianiaFaktur>(title, area, record, list);
    };
    Ramka->dodaj("Nowy", 6, 1459, [this] { nowy(); });
    Ramka->skrotKlawiszowy(keys::kF2);
    Ramka->dodaj("Edytuj", 8, 1500, [this] { edytuj(); });
    Ramka->skrotKlawiszowy(keys::kF4);
    wyborWierszaJak(Ramka->dodaj("Ustaw", 1, 1501, [this] { ustaw(); }));
    Ramka->skrotKlawiszowy(keys::kF5);
    Ramka->dodaj("Drukuj", 4, 0, [this] { drukuj(); });
    Ramka->skrotKlawiszowy(keys::kF6);
    Ramka->dodaj("Usuń", 12, 1502, [this] { usun(); });
    Ramka->skrotKlawiszowy(keys::kF8);
    Ramka->rozmiesc();
    show();
    return true;
}

void PlanOsobUprawnionychDoWystawianiaFaktur::nowy()
{
    Plan::nowy("Nowa osoba uprawniona do wystawiania faktur");
}

void PlanOsobUprawnionychDoWystawianiaFaktur::edytuj()
{
    Plan::edytuj("Edycja danych osoby uprawnionych do wystawiania faktur");
}

void PlanOsobUprawnionychDoWystawianiaFaktur::ustaw()
{
    if (isEmpty())
        return;
    tablePool().select(WorkSpace);
    const std::string person = osoba();
    if (OTWORZZBIOR("FIRMA") > 0) {
        Table *company = tablePool().table();
        // A year without its company record has nowhere to keep the issuer.
        if (company && company->goTop().isOk() && !company->eof()) {
            FORCERECLOCK();
            Status stored = company->set("OSOBA_FAKT", Value(person));
            if (stored)
                stored = company->flush();
            RECUNLOCK();
            if (!stored)
                NIEPOWODZENIE("Nie zapisano osoby uprawnionej do wystawiania faktur: " + stored.message());
        }
        ZAMKNIJZBIOR();
    }
    tablePool().select(WorkSpace);
    if (auto firma = (globals().exists("oFirma") ? globals().objectAs<Firma>("oFirma") : nullptr))
        firma->set("OSOBA_FAKT", Value(person));
    if (Przegladarka)
        Przegladarka->refreshAll();
    Powiadomienie(person + " został/a ustawiona jako domyślna osoba uprawniona do wystawiania faktur.");
}

void PlanOsobUprawnionychDoWystawianiaFaktur::usun()
{
    if (isEmpty())
        return;
    tablePool().select(WorkSpace);
    Plan::usun("Czy jesteś pewien, że chcesz usunąć " + osoba() +
               " z listy osób uprawnionych do wystawiania faktur?");
}

} // namespace zv
