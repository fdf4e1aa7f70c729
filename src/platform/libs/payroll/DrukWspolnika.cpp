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

std::string fieldText(const Table &table, std::string_view field)
{
    const Value v = table.get(field);
    return v.isText() ? text::trim(v.asText()) : std::string();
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
    Result<std::string> printed = printList(*card, "Dane wspólnika " + name);
    card->destroy();
    if (!printed)
        NIEPOWODZENIE("Nie udało się wydrukować danych wspólnika.\r\n" + printed.status().message());
}

} // namespace zv
