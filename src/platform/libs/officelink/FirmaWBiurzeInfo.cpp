#include "platform/libs/officelink/FirmaWBiurzeInfo.h"

#include "platform/db/Table.h"
#include "platform/db/catalog/Catalog.h"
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
    const TableDef *def = findTable("FIRMA");
    if (!def)
        return Status::notFound("FIRMA");
    const int year = lata.back();
    OpenOptions options;
    options.readOnly = true;
    auto table = Table::open(tableBasePath(root, *def, year).string() + ".dbf", options);
    if (!table)
        return table.status();
    for (Status s = (*table)->goTop(); s.isOk() && !(*table)->eof(); s = (*table)->skip()) {
        const Value rok = (*table)->get("ROK");
        if (rok.isNumber() && rok.asNumber().toInteger() != year)
            continue;
        nazwaSkr = textOf(**table, "NAZWASKR");
        nazwaPelna = textOf(**table, "NAZWAPELNA");
        nip = textOf(**table, "NIP");
        break;
    }
    return Status::ok();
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
