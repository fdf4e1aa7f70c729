#include "period_close/Przebieg.h"
#include "period_close/Wspolne.h"
#include "platform/db/NamedTableWalk.h"
#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/libs/auditfile/PlikJpk.h"
#include "platform/libs/basics/Terminy.h"
#include "platform/libs/basics/Wspolnik.h"
#include "platform/libs/print/Druk.h"
#include "platform/libs/translator/Tlumacz.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"

namespace zv {
namespace {

std::string tekst(const Value &v)
{
    return v.isText() ? v.asText() : std::string();
}

Decimal liczba(const Value &v)
{
    return v.isNumber() ? v.asNumber() : Decimal();
}

// The account the VAT is paid to: the company's when the file is the
// company's, otherwise that of the first owner with the file's tax number
// (an owner without a stored account pays to the one his tax number gives).
Result<std::string> rachunek(const std::string &nip)
{
    std::string konto;
    if (tenSamNip(nip, firmaTekst("nip")))
        konto = text::trim(firmaTekst("mikrorachunek"));
    if (!konto.empty())
        return konto;
    const Status read = walkNamedTable("WSPOLNIK", [&](const Table &t) {
        if (!tenSamNip(nip, tekst(t.get("NIP"))))
            return true;
        konto = text::trim(Wspolnik::wczytaj(t).mikrorachunek);
        return false;
    });
    if (!read)
        return read;
    return konto;
}

} // namespace

void przygotujJpk(ZakonczOkres::Przebieg &p)
{
    using Z = ZakonczOkres::Przebieg;
    bool jpkZnaleziony = false, upoZnalezione = false, deklaracjaWidziana = false;
    const bool drukujJpk = !ustawienie("ZOKNJV");
    const Date pierwszy = Date::firstDayOfMonth(p.rok, p.miesiac),
               ostatni = Date::lastDayOfMonth(p.rok, p.miesiac);

    const Status read = walkNamedTable("JPK", [&](Table &tabela) {
        Table *t = &tabela;
        const Value od = t->get("DATA_OD"), doDnia = t->get("DATA_DO");
        if (!(od.isDate() && doDnia.isDate() && od.asDate() <= pierwszy && doDnia.asDate() >= ostatni))
            return;
        bool biezacy = true;
        const std::string kodSys = text::trim(tekst(t->get("KOD_SYS")));
        const std::string tresc = tekst(t->get("JPK"));
        if (text::trim(tekst(t->get("KOD"))) == "JPK_VAT") {
            std::optional<PlikJpk> plik = PlikJpk::wczytaj(tresc);
            if (plik && !plik->posiadaCzescDeklaracyjna && deklaracjaWidziana) {
                biezacy = false;
            } else if (plik) {
                if (plik->wymagaVATUE)
                    p.vatUeWymagana = true;
                if (drukujJpk && !p.wydrukowano(kodSys, plik->drukuj().status())) {
                    // Found, and its failure told: not reported missing too.
                    jpkZnaleziony = deklaracjaWidziana = true;
                    return;
                }
                std::string symbol = "JPK_VAT", formularz = "VAT-7";
                if (kodSys.rfind("JPK_V7M", 0) == 0) {
                    symbol = "JPK_V7M";
                } else if (kodSys.rfind("JPK_V7K", 0) == 0) {
                    symbol = "JPK_V7K";
                    formularz = "VAT-7K";
                }
                const Decimal kwota = liczba(t->get("KWOTA")), przeniesiona = liczba(t->get("KWOTA_PRZ"));
                Decimal naPoczet = Decimal::fromUnits(0, 2);
                Value termin, nr;
                deklaracjaWidziana = true;
                if (kwota.sign() < 0 && przeniesiona != -kwota)
                    naPoczet = plik->kwotaNaPoczetPrzyszlychZobowiazanPodatkowych();
                Decimal zwrot = -kwota - przeniesiona - naPoczet;
                if (zwrot.sign() < 0)
                    zwrot = Decimal::fromUnits(0, 2);
                std::string opis = TXTTRANSLATE("Podatek") + " VAT-7";
                if (symbol == "JPK_V7K")
                    opis += " (" + TXTTRANSLATE("kwartalny") + ")";
                opis += "\r\n" + TXTTRANSLATE("Symbol formularza") + ": " +
                        ZakonczOkres::wybierzOznaczenie("VAT", formularz);
                opis += "\r\n" + TXTTRANSLATE("Podatnik") + ": " + text::trim(plik->nazwaPelna);
                opis += "\r\n" + TXTTRANSLATE("NIP") + ": " + text::trim(plik->nip);
                if (symbol == "JPK_V7M" || (symbol == "JPK_V7K" && p.miesiac % 3 == 0)) {
                    opis += "\r\n";
                    auto linia = [](const char *label, const Decimal &v) {
                        return TXTTRANSLATE(label) + ": " + kwotaZl(v);
                    };
                    if (kwota.sign() >= 0) {
                        opis += linia("Do zapłaty", kwota);
                    } else if (zwrot == -kwota) {
                        opis += linia("Do zwrotu", zwrot);
                    } else if (naPoczet == -kwota) {
                        opis += linia("Na poczet przyszłych zobowiązań podatkowych", naPoczet);
                    } else if (przeniesiona == -kwota) {
                        opis += linia("Do przeniesienia na następny okres rozliczeniowy", przeniesiona);
                    } else {
                        opis += linia("Nadwyżka", -kwota) + "\r\n" + TXTTRANSLATE("W tym") + ":";
                        if (!zwrot.isZero())
                            opis += "\r\n  " + linia("Do zwrotu", zwrot);
                        if (!naPoczet.isZero())
                            opis += "\r\n  " + linia("Na poczet przyszłych zobowiązań podatkowych", naPoczet);
                        if (!przeniesiona.isZero())
                            opis += "\r\n  " +
                                    linia("Do przeniesienia na następny okres rozliczeniowy", przeniesiona);
                    }
                }
                if (kwota.sign() > 0) {
                    const Date dzien = terminPodatku("VAT-7", p.rok, p.miesiac);
                    termin = dzien;
                    opis += "\r\n" + TXTTRANSLATE("Termin zapłaty") + ": " + tekstDaty(dzien);
                    const Result<std::string> znaleziony = rachunek(plik->nip);
                    if (!znaleziony)
                        p.nieOdczytano("JPK", "WSPOLNIK", znaleziony.status());
                    const std::string konto = znaleziony ? *znaleziony : std::string();
                    if (!konto.empty()) {
                        nr = konto;
                        opis += "\r\n" + TXTTRANSLATE("na mikrorachunek") + ": " + konto;
                    }
                }
                Platnosc platnosc{Value(kwota), termin, nr, Value(opis), {}};
                if (drukujJpk)
                    p.lista.dodajZalacznik(Z::zaznacz("JV"), "VAT", symbol, std::move(platnosc));
                else
                    p.lista.dodajInfo("Podatek VAT", "VAT", symbol, std::move(platnosc));
                jpkZnaleziony = true;
                if (drukujJpk && !ustawienie("ZOKNXML"))
                    p.lista.dodajPlik(Z::zaznacz("XML"), "VAT", symbol, p.xmlObokPdf(tresc));
            }
        }
        const std::string upo = tekst(t->get("WYS_UPO"));
        if (biezacy && !text::isBlank(upo)) {
            upoZnalezione = true;
            if (!ustawienie("ZOKNUPO")) {
                const std::string kod = text::trim(tekst(t->get("KOD")));
                const std::string kategoria = kod == "JPK_VAT"     ? "VAT"
                                              : kod == "JPK_PKPIR" ? "PIT"
                                              : kod == "JPK_EWP"   ? "PPE"
                                                                   : "JPK";
                std::string tytul = kodSys + " " + PlikJpk::formatujZakres(od.asDate(), doDnia.asDate());
                if (PlikJpk::celZlozeniaKorekta(static_cast<int>(liczba(t->get("CEL")).toInteger())))
                    tytul += " korekta";
                if (!p.wydrukowano("UPO " + tytul, DRUKUJUPO(upo, tytul).status()))
                    return;
                p.lista.dodajZalacznik(Z::zaznacz("UPO"), kategoria, "UPO");
                if (!ustawienie("ZOKNXML"))
                    p.lista.dodajPlik(Z::zaznacz("XML"), kategoria, "UPO", p.xmlObokPdf(upo));
            }
        }
    });
    if (!read) {
        // What the table holds is not known: no "missing file" rows.
        p.nieOdczytano("JPK", "JPK", read);
        return;
    }
    if (firmaWVat(p.miesiac)) {
        if (!jpkZnaleziony)
            p.lista.dodajBlad("BRAK PLIKU JPK");
        if (!upoZnalezione)
            p.lista.dodajBlad("BRAK PLIKU UPO DLA JPK");
    }
    if (p.vatUeWymagana && !p.vatUeZnaleziona)
        p.lista.dodajBlad("BRAK DEKLARACJI VAT-UE");
}

} // namespace zv
