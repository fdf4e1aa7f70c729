#include "years/UslugiLat.h"

#include "platform/libs/appframe/AppQuit.h"
#include "platform/libs/basics/DaneRoczne.h"
#include "platform/libs/basics/StawkiVat.h"
#include "platform/libs/company/Firma.h"
#include "platform/libs/payroll/ZUSWspolnika.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/runtime/Session.h"
#include "platform/services/Launch.h"
#include "shell/Okno.h"

namespace zv {

namespace {

std::shared_ptr<Opcje> opcje()
{
    return globals().objectAs<Opcje>("Opcje");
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
        auto o = opcje();
        return o ? o->zapisz() : Status::ok();
    };
    wczytajOpcje = [](int year) {
        if (auto o = opcje())
            (void)o->wczytaj(year);
    };
    dostepneLata = [] { return DaneRoczne(globals().text("KatalogKorzenia")).dostepneLata(); };
    bilansOtwarcia = [] {};
    placeNowyRok = [](const std::string &, const std::string &, int) {};
    udzialSprzedazy = [](int, bool) { return std::optional<Decimal>(); };
    grudzienSkladek = [](const Table &, int baseYear) {
        // The payroll library reads the current record of the current work area.
        ZUSWSPOLNIKA december;
        (void)december.fromDB();
        december.nRok = baseYear;
        GrudzienSkladek out;
        const Value base = december.podstawaUbezpieczeniaSpolecznego(12);
        out.podstawaPelna = base.isNumber() ? base.asNumber() : Decimal();
        const ArrayRef months = december.toArray();
        if (months && months->size() >= 12 && (*months)[11].isArray()) {
            const Array &row = (*months)[11].asArray();
            const auto column = std::size_t(kolumnaZUS::kUbezpieczenieChorobowe - 1);
            out.chorobowe = row.size() > column && row[column].isLogical() && row[column].asLogical();
        }
        return out;
    };
    nowaTabelaSkladek = [](const NowaTabelaSkladek &n) {
        ZUSWSPOLNIKA next;
        next.cPESEL = n.pesel;
        const Value filled =
            next.wypelnijPodstawePelna(next.toArray(), 1, n.wariant, n.chorobowe, true, n.dataUrodzenia,
                                       n.rozpoczecieDzialalnosci, n.zawieszenie, n.pesel);
        if (filled.isArray())
            next.fromArray(next.oblicz(filled.asArrayRef()));
        return next.toXML();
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
