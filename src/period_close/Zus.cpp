#include "period_close/Przebieg.h"
#include "period_close/Wspolne.h"
#include "platform/db/NamedTableWalk.h"
#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/libs/basics/Terminy.h"
#include "platform/libs/payroll/StawkiZUS.h"
#include "platform/libs/print/Druk.h"
#include "platform/libs/taxforms/DokumentZUS.h"
#include "platform/libs/taxforms/FormularzDRA.h"
#include "platform/libs/translator/Tlumacz.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Globals.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"

#include <algorithm>

namespace zv {
namespace {

std::string nazwaWspolnika(const Wspolnik &w)
{
    return text::trim(w.imie) + " " + text::trim(w.nazwisko);
}

// The ZUS documents of the month: for each owner, and once more for the
// employees, the month's DRA and RCA in the payroll's archive (KEDU of the
// run's year), read from the last record back; an owner the archive says
// nothing of gets his DRA form filled from his contribution table.
class DokumentyZUS {
public:
    explicit DokumentyZUS(ZakonczOkres::Przebieg &p) : m_p(p) {}

    void przygotuj()
    {
        auto wspolnicyRoku = wspolnicy();
        if (!wspolnicyRoku) {
            m_p.nieOdczytano("DRA", "WSPOLNIK", wspolnicyRoku.status());
            return;
        }
        m_wspolnicy = std::move(*wspolnicyRoku);
        const int n = static_cast<int>(m_wspolnicy.size());
        for (int przebieg = 1; przebieg <= n + 1; ++przebieg) {
            const Wspolnik *wspolnik = przebieg <= n ? &m_wspolnicy[przebieg - 1] : nullptr;
            if (!wspolnik && m_draPracownikow)
                break;
            const Result<bool> znaleziony = przeszukajArchiwum(wspolnik);
            if (!znaleziony) {
                // A document already submitted may lie in the unread part:
                // an amount worked out again must not stand in its place.
                m_p.nieOdczytano("DRA", "KEDU", znaleziony.status());
                return;
            }
            if (!*znaleziony && wspolnik) {
                std::unique_ptr<FormularzDRA> form = URUCHOMDRA(m_p.rok);
                form->przeczytaj(m_p.miesiac, wspolnik->rekord);
                dodajDRADoPrzegladarkiZFormularza(*form, *wspolnik);
            }
        }
    }

private:
    std::string sciezkaArchiwum() const
    {
        return globals().text("KatalogKorzenia") + std::to_string(m_p.rok) + "/KEDU";
    }

    static std::string nazwaRekordu(const Table &t) { return text::trim(textField(t, "NAZWA")); }

    // True once a document of the month served the pass; the failure when
    // the archive exists but cannot be opened or read.
    Result<bool> przeszukajArchiwum(const Wspolnik *wspolnik)
    {
        const int poprzedni = tablePool().current();
        tablePool().setLastError(Status::ok());
        if (OTWORZZBIOR(sciezkaArchiwum()) < 0) {
            tablePool().select(poprzedni);
            if (!os::fileExists(sciezkaArchiwum() + ".dbf"))
                return false; // no archive: nothing was submitted from here
            return openFailure("KEDU");
        }
        m_obszar = tablePool().current();
        Table *t = tablePool().table();
        bool znaleziony = false;
        m_bladArchiwum = Status::ok();
        m_bladArchiwumDRA = Status::ok();
        Status &blad = m_bladArchiwum;
        if (!t)
            blad = openFailure("KEDU");
        else if (blad = t->setOrder(0); blad)
            blad = t->goBottom();
        if (blad) {
            blad = walkBackFromHere(*t, [&] {
                tablePool().select(m_obszar);
                const std::string nazwa = nazwaRekordu(*t);
                if (numberField(*t, "MIESIAC") == Decimal(m_p.miesiac) &&
                    (nazwa == "ZUS DRA" || nazwa == "ZUS RCA")) {
                    if (std::optional<DokumentZUS> dok = DokumentZUS::zRekordu(*t)) {
                        znaleziony =
                            dok->rca() ? rekordRCA(*t, *dok, wspolnik) : rekordDRA(*t, *dok, wspolnik);
                    }
                }
                tablePool().select(m_obszar);
                // An earlier failure of the DRA's search ends the pass too.
                return !znaleziony && m_bladArchiwumDRA.isOk();
            });
            if (blad && !m_bladArchiwumDRA)
                blad = m_bladArchiwumDRA;
        }
        tablePool().select(m_obszar);
        ZAMKNIJZBIOR();
        m_obszar = -1;
        tablePool().select(poprzedni);
        if (!m_bladArchiwum)
            return m_bladArchiwum;
        return znaleziony;
    }

    bool rekordRCA(Table &t, const DokumentZUS &dok, const Wspolnik *wspolnik)
    {
        bool dodany = false, tylkoTenWspolnik = false, takzeInni = false;
        if (!wspolnik) {
            if (auto n = dok.liczbaWspolnikowINiewspolnikow(listaObiektow());
                n && n->first == 0 && n->second > 0)
                dodany = takzeInni = true;
        } else if (auto obejmuje = dok.ustawWspolnika(*wspolnik); obejmuje && *obejmuje) {
            dodany = true;
            if (auto n = dok.liczbaWspolnikowINiewspolnikow(listaObiektow())) {
                tylkoTenWspolnik = n->first == 1 && n->second == 0;
                takzeInni = n->second > 0;
            }
        }
        if (!dodany)
            return false;
        if (wspolnik && !tylkoTenWspolnik) {
            tablePool().select(m_obszar);
            dodajRCADoPrzegladarki(t, dok, *wspolnik);
        }
        // The DRA of the same submission: the nearest one at or before the
        // RCA, whatever its month.
        tablePool().select(m_obszar);
        m_bladArchiwumDRA = walkBackFromHere(t, [&] {
            if (nazwaRekordu(t) != "ZUS DRA")
                return true;
            if (std::optional<DokumentZUS> dra = DokumentZUS::zRekordu(t)) {
                tablePool().select(m_obszar);
                if (dodajDRADoPrzegladarki(t, *dra, tylkoTenWspolnik ? wspolnik : nullptr) && takzeInni)
                    m_draPracownikow = true;
            }
            return false;
        });
        return true;
    }

    bool rekordDRA(Table &t, const DokumentZUS &dok, const Wspolnik *wspolnik)
    {
        if (dok.liczbaUbezpieczonych().value_or(1) != 1 || !wspolnik || !tenSamNip(dok.cNIP, wspolnik->nip) ||
            !tenSamNip(dok.cPESEL, wspolnik->zusPESEL))
            return false;
        tablePool().select(m_obszar);
        (void)dodajDRADoPrzegladarki(t, dok, wspolnik);
        return true;
    }

    // The identifier shown in the names: the one given, else the archive
    // record's ID_RAPORT read as number, month and year, else the month.
    std::string ustalIdentyfikatorRaportuDlaPlikuZUS(const std::string &identyfikator,
                                                     const Table *archiwum) const
    {
        if (!identyfikator.empty())
            return identyfikator;
        std::string wynik;
        if (archiwum && archiwum->fieldIndex("ID_RAPORT") >= 0) {
            const std::string id = text::trim(textField(*archiwum, "ID_RAPORT"));
            const std::string rok = std::to_string(m_p.rok);
            if (text::length(id) == 4 && id.size() == 4)
                wynik = rok + "-" + id.substr(0, 2) + " " + id.substr(2, 2);
            else if (text::length(id) == 8 && id.size() == 8)
                wynik = id.substr(4, 4) + "-" + id.substr(2, 2) + " " + id.substr(0, 2);
            else
                wynik = id;
        }
        if (wynik.empty())
            wynik = okresFormularza(m_p.rok, m_p.miesiac);
        return wynik;
    }

    std::string xmlDokumentu(const Table &archiwum) const
    {
        if (ustawienie("ZOKNDRA") || ustawienie("ZOKNXML"))
            return {};
        const int dp = archiwum.fieldIndex("DP");
        if (dp < 0)
            return {};
        auto tresc = archiwum.getMemo(dp);
        return tresc ? plikKEDU(textField(archiwum, "WERSJA"), *tresc) : std::string();
    }

    void dodajRCADoPrzegladarki(const Table &archiwum, const DokumentZUS &dok, const Wspolnik &wspolnik)
    {
        const std::optional<Decimal> kwota = dok.doZaplaty(&wspolnik);
        const std::string tekstKwoty =
            kwota ? "Kwota zawarta w DRA (" + ZLOTY(*kwota) + ")" : "Zawarte w DRA";
        const std::string id = ustalIdentyfikatorRaportuDlaPlikuZUS(dok.cIdentyfikatorRaportu, &archiwum);
        const std::string skrocona = text::trim(dok.cNazwaSkrocona);
        dodajDokumentZUSDoPrzegladarki(dok, &wspolnik, "ZUS RCA " + id + " - " + skrocona,
                                       TXTTRANSLATE("Osoba ubezpieczona") + ": " + skrocona, std::nullopt,
                                       tekstKwoty, {}, xmlDokumentu(archiwum));
    }

    bool dodajDRADoPrzegladarki(const Table &archiwum, const DokumentZUS &dok, const Wspolnik *wspolnik)
    {
        const std::uint32_t rekord = archiwum.recno();
        if (std::find(m_dodaneDRA.begin(), m_dodaneDRA.end(), rekord) != m_dodaneDRA.end())
            return false;
        m_dodaneDRA.push_back(rekord);
        const std::string id = ustalIdentyfikatorRaportuDlaPlikuZUS(dok.cIdentyfikatorRaportu, &archiwum);
        std::string nazwa = "ZUS DRA " + id + " - ", info, konto;
        if (wspolnik) {
            nazwa += nazwaWspolnika(*wspolnik);
            info = TXTTRANSLATE("Płatnik") + ": " + nazwaWspolnika(*wspolnik);
            konto = wspolnik->numerRachunkuSkladkowego;
        } else {
            nazwa += "pracownicy";
            if (!dok.cNazwaSkrocona.empty())
                info = TXTTRANSLATE("Nazwa skrócona") + ": " + dok.cNazwaSkrocona;
            for (const Wspolnik &w : m_wspolnicy) {
                if (tenSamNip(w.nip, dok.cNIP)) {
                    konto = w.numerRachunkuSkladkowego;
                    break;
                }
            }
        }
        dodajDokumentZUSDoPrzegladarki(dok, wspolnik, nazwa, info, dok.doZaplaty(wspolnik), std::nullopt,
                                       konto, xmlDokumentu(archiwum));
        return true;
    }

    void dodajDRADoPrzegladarkiZFormularza(const FormularzDRA &form, const Wspolnik &wspolnik)
    {
        const std::string wydruk = form.proponowanaNazwaWydruku();
        const std::size_t rok = wydruk.find(std::to_string(m_p.rok));
        const std::string id =
            rok != std::string::npos ? wydruk.substr(rok) : ustalIdentyfikatorRaportuDlaPlikuZUS({}, nullptr);
        dodajDokumentZUSDoPrzegladarki(form, &wspolnik, "ZUS DRA " + id + " - " + nazwaWspolnika(wspolnik),
                                       TXTTRANSLATE("Płatnik") + ": " + nazwaWspolnika(wspolnik),
                                       form.przelew(), std::nullopt,
                                       text::trim(wspolnik.numerRachunkuSkladkowego), {});
    }

    // One row for the document (printed when the documents are made), and
    // one for its XML file when there is one.
    void dodajDokumentZUSDoPrzegladarki(const Formularz &dokument, const Wspolnik *wspolnik,
                                        const std::string &nazwa, const std::string &info,
                                        const std::optional<Decimal> &kwota,
                                        const std::optional<std::string> &tekstKwoty, std::string konto,
                                        const std::string &xml)
    {
        using Z = ZakonczOkres::Przebieg;
        const bool tworz = !ustawienie("ZOKNDRA");
        if (tworz)
            (void)dokument.drukuj(nazwa);
        std::string opis = TXTTRANSLATE("Składki ZUS i zdrowotne");
        if (!info.empty())
            opis += "\r\n" + info;
        if (const std::string uwaga = zus::uwagaOWskaznikach(m_p.rok); !uwaga.empty())
            opis += "\r\n" + uwaga;
        Platnosc pl;
        if (kwota && kwota->sign() >= 0) {
            opis += "\r\n" + TXTTRANSLATE("Do zapłaty") + ": " + kwotaZl(*kwota);
            if (!kwota->isZero()) {
                // An owner who employs others pays his own contributions on
                // an employer's day too: the company's employees decide, as
                // does a document of employees. (Employees that could not be
                // read leave the earlier day.)
                const bool pracodawca = m_p.maPracownikow || !wspolnik;
                const Date termin = terminSkladekZUS(m_p.rok, m_p.miesiac,
                                                     pracodawca ? figures::ZusPayer::Employer
                                                                : figures::ZusPayer::OwnContributionsOnly);
                pl.termin = termin;
                opis += "\r\n" + TXTTRANSLATE("Termin zapłaty") + ": " + tekstDaty(termin);
                if (!text::isBlank(konto))
                    opis += "\r\n" + TXTTRANSLATE("na NRS") + ": " + text::trim(konto);
            }
        } else if (tekstKwoty) {
            opis += "\r\n" + *tekstKwoty;
        }
        if (kwota) {
            pl.kwota = *kwota;
            if (!konto.empty())
                pl.nr = konto;
        }
        pl.opis = opis;
        pl.pesel = wspolnik ? wspolnik->pesel : std::string();
        if (tworz)
            m_p.lista.dodajZalacznik(Z::zaznacz("DRA"), "ZUS", "", std::move(pl));
        else
            m_p.lista.dodajInfo(wspolnik
                                    ? "ZUS " + ZakonczOkres::identyfikatorWspolnika(*wspolnik, m_wspolnicy)
                                    : "ZUS - pracownicy",
                                "ZUS", "", std::move(pl));
        if (!xml.empty())
            m_p.lista.dodajPlik(Z::zaznacz("XML"), "ZUS", "", m_p.xmlObokPdf(xml));
    }

    const std::vector<Wspolnik> &listaObiektow() const { return m_wspolnicy; }

    ZakonczOkres::Przebieg &m_p;
    std::vector<Wspolnik> m_wspolnicy;
    std::vector<std::uint32_t> m_dodaneDRA;
    bool m_draPracownikow = false;
    int m_obszar = -1;
    Status m_bladArchiwum;    // a step through the archive that failed
    Status m_bladArchiwumDRA; // the same, in the search of an RCA's DRA
};

} // namespace

void przygotujZus(ZakonczOkres::Przebieg &p)
{
    DokumentyZUS(p).przygotuj();
}

} // namespace zv
