#include "platform/libs/core/fields/PrzyciskWspolnika.h"

#include "platform/db/Table.h"
#include "platform/db/TableWalk.h"
#include "platform/db/catalog/YearTable.h"
#include "platform/runtime/Globals.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Messages.h"

namespace zv {

PrzyciskWspolnika::PrzyciskWspolnika(Widget *parent, Point pos, Size size) : PoleZwijane(parent, pos, size) {}

Result<std::vector<PrzyciskWspolnika::Osoba>> PrzyciskWspolnika::wspolnicyRoku()
{
    std::vector<Osoba> out;
    const std::string root = globals().text("KatalogKorzenia");
    const int year = static_cast<int>(globals().integer("RokKsiegowy"));
    if (year <= 0)
        return out;
    auto table = openYearTable("WSPOLNIK", root, year);
    if (!table) {
        if (!table.failure)
            return table.failure;
        return out;
    }
    const int pesel = table->fieldIndex("PESEL");
    const int surname = table->fieldIndex("NAZWISKO");
    const int name = table->fieldIndex("IMIE");
    Status walked = walkTable(*table.table, [&] {
        if (table->isDeleted() || pesel < 0)
            return;
        Osoba o;
        o.recNo = static_cast<long>(table->recno());
        o.pesel = text::trim(table->getText(pesel));
        o.nazwa = text::trim((surname >= 0 ? text::trim(table->getText(surname)) : std::string()) + " " +
                             (name >= 0 ? text::trim(table->getText(name)) : std::string()));
        out.push_back(std::move(o));
    });
    if (!walked)
        return walked;
    return out;
}

void PrzyciskWspolnika::odswiez()
{
    clearItems();
    m_pesels.clear();
    {
        const auto people = wspolnicyRoku();
        if (!people)
            NIEPOWODZENIE("Nie można odczytać listy wspólników: " + people.status().message());
        for (const Osoba &o : people ? *people : std::vector<Osoba>{}) {
            if (o.recNo != 0 && o.recNo == nExceptXqlRecNo)
                continue;
            std::string pesel = text::trim(o.pesel);
            if (pesel.empty())
                continue; // nothing to hold for them
            addItem(text::trim(o.nazwa) + " (" + pesel + ")", Value(pesel));
            m_pesels.push_back(pesel);
        }
    }
    PoleZwijane::ustawDana(Value(m_pesel));
}

void PrzyciskWspolnika::ustawDana(const std::string &pesel)
{
    m_pesel = text::trim(pesel);
    odswiez();
}

bool PrzyciskWspolnika::brakWartosci() const
{
    return m_pesel.empty();
}

bool PrzyciskWspolnika::userInput(const EventParam &value)
{
    int chosen = 0;
    if (value.isNumber()) {
        chosen = static_cast<int>(value.toNumber());
    } else if (value.isText()) {
        for (int i = 1; i <= itemCount(); ++i) {
            if (text::trim(itemText(i)) == text::trim(value.toText()))
                chosen = i;
        }
    }
    if (chosen < 1 || chosen > itemCount())
        return false;
    m_pesel = m_pesels[chosen - 1];
    PoleZwijane::ustawDana(Value(m_pesel));
    if (itemSelected) {
        auto callback = itemSelected;
        callback();
    }
    return true;
}

} // namespace zv
