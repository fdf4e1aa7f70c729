#include "platform/libs/officelink/FirmaWBiurzeInfo.h"

#include "platform/db/Table.h"
#include "platform/db/TableWalk.h"
#include "platform/db/catalog/YearTable.h"
#include "platform/libs/basics/DaneRoczne.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Globals.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/services/XmlDocument.h"

namespace zv {
namespace {

std::string textOf(const Table &table, std::string_view field)
{
    const Value value = table.get(field);
    return value.isText() ? text::trim(value.asText()) : std::string();
}

} // namespace

FirmaWBiurzeInfo::FirmaWBiurzeInfo(std::string source) : zrodlo(std::move(source)) {}

Status FirmaWBiurzeInfo::przeczytajZKatalogu()
{
    const std::string root = globals().text("KatalogKorzenia");
    nazwa = globals().text("gFirma");
    lata = DaneRoczne(root).dostepneLata();
    if (lata.empty())
        return Status::ok();
    // The server's row when the SQL server keeps the company table.
    const int year = lata.back();
    YearTable table = openYearTable("FIRMA", root, year);
    if (!table)
        return Status::ioError("FIRMA " + std::to_string(year) + ": the company record cannot be read");
    return walkTable(*table.table, [&] {
        const Value rok = table->get("ROK");
        if (rok.isNumber() && rok.asNumber().toInteger() != year)
            return true;
        nazwaSkr = textOf(*table.table, "NAZWASKR");
        nazwaPelna = textOf(*table.table, "NAZWAPELNA");
        nip = textOf(*table.table, "NIP");
        return false;
    });
}

std::string FirmaWBiurzeInfo::filePath() const
{
    return globals().text("KatalogBiura") + "/Informacje/" + nazwa + ".xml";
}

Status FirmaWBiurzeInfo::zapisz() const
{
    XmlDocument doc;
    XmlElement firma = doc.addElement("FirmaWBiurze");
    firma.addElement("Zrodlo").setText(zrodlo);
    firma.addElement("Nazwa").setText(nazwa);
    firma.addElement("NazwaSkrocona").setText(nazwaSkr);
    firma.addElement("NazwaPelna").setText(nazwaPelna);
    firma.addElement("NIP").setText(nip);
    XmlElement years = firma.addElement("Lata");
    for (int year : lata)
        years.addElement("Rok").setText(std::to_string(year));
    const std::string path = filePath();
    if (Status made = os::makeFolders(globals().text("KatalogBiura") + "/Informacje"); !made)
        return made;
    return doc.save(path);
}

} // namespace zv
