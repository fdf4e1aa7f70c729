#include "platform/libs/payroll/DrukWspolnika.h"

#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/libs/payroll/PrzegladarkaZUSWspolnika.h"
#include "platform/runtime/Text.h"
#include "platform/ui/ListPrint.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

namespace zv {

namespace {

std::string fieldText(const Table &table, const char *field)
{
    const Value v = table.fieldIndex(field) >= 0 ? table.get(field) : Value();
    return v.isText() ? text::trim(v.asText()) : std::string();
}

// The person's details above the contribution table.
std::vector<std::pair<std::string, std::string>> details(const Table &table, const std::string &name)
{
    auto field = [&table](const char *f) { return fieldText(table, f); };
    const std::string street = text::trim(field("ULICA") + " " + field("NRDOMU") +
                                          (field("NRLOKALU").empty() ? "" : "/" + field("NRLOKALU")));
    const std::string place = text::trim(field("KOD") + " " + field("MIEJSCOWOS"));
    std::vector<std::pair<std::string, std::string>> out = {
        {"Nazwisko i imię", name},
        {"PESEL", field("PESEL")},
        {"NIP", field("NIP")},
        {"Adres", text::trim(street + (street.empty() || place.empty() ? "" : ", ") + place)},
        {"Urząd skarbowy", field("URZADSKARB")},
    };
    const Value birth = table.fieldIndex("DATAURODZE") >= 0 ? table.get("DATAURODZE") : Value();
    if (birth.isDate() && !birth.asDate().isEmpty())
        out.insert(out.begin() + 2, {"Data urodzenia", birth.asDate().format('.')});
    return out;
}

} // namespace

void DRUKUJWSPOLNIKA(Window &okno, const ArrayRef &months)
{
    Table *table = tablePool().table(tablePool().current());
    if (!table || table->eof())
        return;
    const std::string name = text::trim(fieldText(*table, "NAZWISKO") + " " + fieldText(*table, "IMIE"));
    auto *card = make<PRZEGLADARKAZUSWSPOLNIKA>(okno.drawingArea(), Point{0, 0}, Size{1, 1});
    card->hide();
    card->aArray = months;
    card->refreshAll();
    Result<std::string> printed = printList(*card, "Dane wspólnika " + name, details(*table, name));
    card->destroy();
    if (!printed)
        NIEPOWODZENIE("Nie udało się wydrukować danych wspólnika.\r\n" + printed.status().message());
}

} // namespace zv
