#include "shell/PlanSkrotow.h"

#include "platform/db/Table.h"
#include "platform/db/TablePool.h"
#include "platform/db/Xbase.h"
#include "platform/ui/Gui.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/ProstaPrzegladarka.h"
#include "platform/ui/RamkaPrzyciskow.h"
#include "shell/EdycjaSkrotu.h"
#include "shell/Skroty.h"

namespace zv {

bool PlanSkrotow::init()
{
    if (!Init(m_parent, {580, 500}, "Skróty klawiszowe", 195))
        return false;
    utworzPrzegladarke("SKROTY", {5, 57});
    if (Przegladarka) {
        Przegladarka->addColumn(BLOKPOLA("KLAWISZ"), 10, "Klawisz");
        Przegladarka->addColumn(BLOKPOLA("FUNKCJA"), 50, "Funkcja");
    }
    oOknoEdycji = [](const std::string &title, int area, long record, ProstaPrzegladarka *browser) {
        gui().open<EdycjaSkrotu>(title, area, record, browser);
    };
    Ramka->dodaj("Nowy", 6, 352, [this] { nowy(); });
    Ramka->skrotKlawiszowy(keys::kF2);
    wyborWierszaJak(Ramka->dodaj("Edytuj", 8, 353, [this] { edycja(); }));
    Ramka->skrotKlawiszowy(keys::kF3);
    Ramka->dodaj("Usuń", 12, 354, [this] { usun(); });
    Ramka->skrotKlawiszowy(keys::kF8);
    Ramka->dodaj("Uruchom", 69, 355, [this] { Uruchom(); });
    Ramka->skrotKlawiszowy(keys::kF9);
    Ramka->rozmiesc();
    show();
    return true;
}

void PlanSkrotow::nowy()
{
    Plan::nowy("Nowy skrót klawiszowy");
}

void PlanSkrotow::edycja()
{
    edytuj("Edycja skrótu klawiszowego");
}

void PlanSkrotow::usun()
{
    Plan::usun(kPytanieUsun);
}

void PlanSkrotow::Uruchom()
{
    if (isEmpty())
        return;
    tablePool().select(WorkSpace);
    Table *table = tablePool().table(WorkSpace);
    if (!table || !table->goTo(Przegladarka->recnoOf(Przegladarka->nPos())).isOk() || table->eof())
        return;
    const int field = table->fieldIndex("MAKRO");
    if (field < 0)
        return;
    wyprobujSkrot(table->getText(field));
}

} // namespace zv
