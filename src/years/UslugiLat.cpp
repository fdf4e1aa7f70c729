#include "years/UslugiLat.h"

#include "platform/libs/appframe/AppQuit.h"
#include "platform/libs/basics/DaneRoczne.h"
#include "platform/libs/basics/StawkiVat.h"
#include "platform/libs/company/Firma.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/runtime/Session.h"
#include "platform/services/Launch.h"
#include "platform/services/XmlDocument.h"
#include "shell/Okno.h"

namespace zv {

namespace {

std::shared_ptr<Opcje> opcje()
{
    return globals().objectAs<Opcje>("Opcje");
}

std::string tak(bool on)
{
    return on ? "T" : "F";
}

} // namespace

UslugiLat::UslugiLat()
{
    iloscOkien = [] {
        auto okno = Okno::glowne();
        return okno ? okno->IloscOkien() : 0;
    };
    zamknijOkna = [] {
        if (auto okno = Okno::glowne())
            okno->ZamknijOkna();
    };
    zaladujPasekNarzedzi = [] {
        if (auto okno = Okno::glowne())
            okno->zaladujPasekNarzedzi();
    };
    wybierzTaFirme = [] { WYBIERZTAFIRME(); };
    zapiszOpcje = [] {
        if (auto o = opcje())
            (void)o->zapisz();
    };
    wczytajOpcje = [](int year) {
        if (auto o = opcje())
            (void)o->wczytaj(year);
    };
    dostepneLata = [] { return DaneRoczne(globals().text("KatalogKorzenia")).dostepneLata(); };
    bilansOtwarcia = [] {};
    placeNowyRok = [](const std::string &, const std::string &, int) {};
    udzialSprzedazy = [](int, bool) { return std::optional<Decimal>(); };
    grudzienSkladek = [](const Table &, int) { return GrudzienSkladek{}; };
    nowaTabelaSkladek = [](const NowaTabelaSkladek &n) {
        XmlDocument doc;
        XmlElement root = doc.addElement("ZUSWSPOLNIKA");
        root.setAttribute("rok", std::to_string(globals().integer("RokKsiegowy")));
        root.setAttribute("pesel", n.pesel);
        root.setAttribute("wariant", n.wariant);
        root.setAttribute("chorobowe", tak(n.chorobowe));
        root.setAttribute("zawieszenie", n.zawieszenie);
        return doc.toText();
    };
    przeliczWspolnikow = [] {};
    wczytajStawkiVat = [] { STAWKIVAT::Wczytaj(); };
    restart = [] {
        const std::string program = globals().text("KatalogProgramu");
        if (!program.empty())
            startAfterQuit([program] { (void)URUCHOM(program + "/zv"); });
        APPQUIT(0);
    };
}

UslugiLat &uslugiLat()
{
    return session().component<UslugiLat>();
}

} // namespace zv
