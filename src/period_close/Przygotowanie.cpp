#include "period_close/Przebieg.h"
#include "period_close/Wspolne.h"
#include "platform/db/NamedTableWalk.h"
#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/libs/ledgers/WpisyKsiegi.h"
#include "platform/libs/ledgers/Wykazy.h"
#include "platform/libs/print/Druk.h"
#include "platform/libs/translator/Tlumacz.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Globals.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/services/Files.h"
#include "platform/services/TempFiles.h"
#include "platform/ui/Gui.h"
#include "platform/ui/OknoPostepu.h"

#include <array>

namespace zv {
namespace {

constexpr std::array<std::string_view, 16> kRodzaje = {"PIT-5",
                                                       "PIT-5L",
                                                       "PIT-4",
                                                       "PKPIR",
                                                       "PKPIR-DOKUMENTY",
                                                       "PKPIR-SUMY",
                                                       "EWIDENCJA-PRZYCHODÓW",
                                                       "EWIDENCJA-PRZYCHODÓW-SUMY",
                                                       "E-DEKLARACJE",
                                                       "JPK",
                                                       "EWIDENCJA-VAT-SPRZEDAŻY",
                                                       "EWIDENCJA-VAT-ZAKUPÓW",
                                                       "EWIDENCJA-UPROSZCZONA-VAT",
                                                       "DOWODY-WEWNETRZNE",
                                                       "DRA",
                                                       "RR"};

bool pusta(std::string_view flag)
{
    return !ustawienie(flag);
}

// Each preparation writes into a folder of its own, so that its printouts
// never meet those of an earlier one (a printout never replaces another).
std::string folderPrzebiegu(const std::string &base)
{
    for (int n = 1;; ++n) {
        const std::string folder = base + "/" + std::to_string(n);
        if (!os::folderExists(folder))
            return folder;
    }
}

// The print engine in automatic PDF mode for the run; everything it was
// switched to goes back when the run ends, also when a library fails in
// the middle of it, so that later printouts are not silently written to
// files and the password does not stay behind in the engine.
class TrybAutomatyczny {
public:
    explicit TrybAutomatyczny(const std::string &folder)
    {
        Globals &g = globals();
        g.set("lDrukPDFAutomatyczny", true);
        g.set("cDrukPDFAutomatyczny", folder);
        g.set("cDrukPDFHaslo", hasloPdf());
        zacznijSerieDrukowPDF();
        for (std::size_t i = 0; i < kStrony.size(); ++i)
            m_strony[i] = g.get(kStrony[i]);
        g.set("DrukarkaWszystkie", true);
        g.set("DrukarkaNieparzyste", true);
        g.set("DrukarkaParzyste", true);
        g.set("DrukarkaStrony", "");
    }
    ~TrybAutomatyczny()
    {
        wylacz();
        przywroc();
    }
    void wylacz()
    {
        Globals &g = globals();
        g.set("lDrukPDFAutomatyczny", false);
        g.set("cDrukPDFAutomatyczny", "");
        g.set("cDrukPDFHaslo", "");
    }
    void przywroc()
    {
        for (std::size_t i = 0; i < kStrony.size(); ++i)
            globals().set(kStrony[i], m_strony[i]);
    }

private:
    static constexpr std::array<std::string_view, 4> kStrony = {"DrukarkaWszystkie", "DrukarkaNieparzyste",
                                                                "DrukarkaParzyste", "DrukarkaStrony"};
    std::array<Value, 4> m_strony;
};

// The wait window, closed when the run ends whatever happens.
struct Oczekiwanie {
    std::shared_ptr<OknoOczekiwania> okno = gui().open<OknoOczekiwania>("Trwa przygotowywanie danych");
    ~Oczekiwanie()
    {
        if (okno)
            okno->destroy();
    }
};

// Whether the company has employees; the failure when their table cannot
// be opened or read.
Result<bool> sprawdzPracownikow()
{
    bool jest = false;
    const Status read = walkNamedTable("PRACOW", [&](const Table &) {
        jest = true;
        return false;
    });
    if (!read)
        return read;
    return jest;
}

// The internal vouchers whose date lies in the month (of any year).
void przygotujDowody(ZakonczOkres::Przebieg &p)
{
    std::vector<std::uint32_t> rekordy;
    int data = -1;
    const Status read = walkNamedTable("DW", [&](const Table &t) {
        if (data < 0)
            data = t.fieldIndex("DATA");
        if (data >= 0 && t.getDate(data).month() == p.miesiac)
            rekordy.push_back(t.recno());
    });
    if (!read) {
        p.nieOdczytano("DOWODY-WEWNETRZNE", "DW", read);
        return;
    }
    if (rekordy.empty())
        return;
    (void)DRUKUJDOWODWEWNETRZNY(rekordy);
    p.lista.dodajZalacznik(ZakonczOkres::Przebieg::zaznacz("DW"), "DW", "");
}

// A kind whose documents come from a module this program does not have:
// the list says so instead of leaving the kind out without a word.
void brakModulu(ZakonczOkres::Przebieg &p, std::string_view rodzaj)
{
    p.lista.dodajBlad("NIE PRZYGOTOWANO: " + std::string(rodzaj));
}

} // namespace

bool ZakonczOkres::Przebieg::zaznacz(std::string_view code)
{
    return pusta("ZOKND" + std::string(code));
}

void ZakonczOkres::Przebieg::nieOdczytano(std::string_view rodzaj, std::string_view tabela,
                                          const Status &powod)
{
    lista.dodajBlad("NIE PRZYGOTOWANO: " + std::string(rodzaj) + " - tabela " + std::string(tabela) + ": " +
                    powod.message());
}

std::string ZakonczOkres::Przebieg::xmlObokPdf(std::string_view tresc) const
{
    const std::string pdf = globals().text("cDrukPDFNazwaPliku");
    if (pdf.size() < 4)
        return {};
    const std::string xml = pdf.substr(0, pdf.size() - 4) + ".xml";
    return os::replaceFileAtomically(xml, tresc).isOk() ? xml : std::string();
}

void przygotujKsiegi(ZakonczOkres::Przebieg &p, std::string_view rodzaj)
{
    const std::string kodKsiazki = p.liniowy ? "PPL" : "PIT";
    auto wykaz = [&](RodzajWykazu r, const char *code, std::string kod, std::string podkod) {
        (void)drukujWykaz(r, p.rok, p.miesiac);
        p.lista.dodajZalacznik(ZakonczOkres::Przebieg::zaznacz(code), std::move(kod), std::move(podkod));
    };
    const bool pkpir = firmaLogiczna("pkpir");
    const bool rejestrPrzychodow =
        firmaLogiczna("ryczalt") || firmaLogiczna("ewidencjaPrzychoduNaPotrzebyNajmuPrywatnego");
    if (rodzaj == "PKPIR") {
        if (pkpir)
            wykaz(RodzajWykazu::Ksiazka, "PKPR", kodKsiazki, "PKPiR");
    } else if (rodzaj == "PKPIR-DOKUMENTY") {
        if (!pkpir)
            return;
        globals().set("WymusWydrukDoPlikuPDF", "Podatkowa Księga Przychodów i Rozchodów - załączniki");
        bool wydrukowano = false;
        try {
            wydrukowano = drukujZalacznikiKsiazki(p.rok, p.miesiac);
        } catch (...) {
            globals().set("WymusWydrukDoPlikuPDF", Value());
            throw;
        }
        globals().set("WymusWydrukDoPlikuPDF", Value());
        if (wydrukowano)
            p.lista.dodajZalacznik(ZakonczOkres::Przebieg::zaznacz("PKPRD"), kodKsiazki, "PKPiR");
    } else if (rodzaj == "PKPIR-SUMY") {
        if (pkpir)
            wykaz(ustawienie("ZOKPKPRSS") ? RodzajWykazu::KsiazkaSumyKompaktowe : RodzajWykazu::KsiazkaSumy,
                  "PKPRS", kodKsiazki, "");
    } else if (rodzaj == "EWIDENCJA-PRZYCHODÓW") {
        if (rejestrPrzychodow)
            wykaz(RodzajWykazu::Ryczalt, "EP", "PPE", "EP");
    } else if (rodzaj == "EWIDENCJA-VAT-SPRZEDAŻY") {
        if (firmaWVat(p.miesiac))
            wykaz(RodzajWykazu::EwidencjaVatSprzedazy, "EVS", "VAT", "");
    } else if (rodzaj == "EWIDENCJA-VAT-ZAKUPÓW") {
        if (firmaWVat(p.miesiac))
            wykaz(RodzajWykazu::EwidencjaVatZakupow, "EVZ", "VAT", "");
    } else if (rodzaj == "EWIDENCJA-UPROSZCZONA-VAT") {
        if (!firmaWVat(p.miesiac))
            wykaz(RodzajWykazu::EwidencjaUproszczona, "EUPV", "VAT", "");
    } else if (rodzaj == "DOWODY-WEWNETRZNE") {
        przygotujDowody(p);
    }
}

void ZakonczOkres::przygotujDokumenty()
{
    auto okno = m_okno.lock();
    if (!okno || !oPrzegladarka)
        return;
    Przebieg p{*this, *oPrzegladarka};
    p.miesiac = nMiesiac();
    p.rok = nRok();
    // Inside the program's private temporary folder (only this user can
    // read the printouts; they go at exit), a folder of its own per run.
    p.folder = folderPrzebiegu(privateTempFolder(PRZYGOTUJNAZWEPLIKU(text::trim(firmaTekst("nip")))));
    const int obszar = tablePool().current();
    p.skala = ((firmaLogiczna("pkpir") && firmaLogiczna("PIT5")) || firmaLogiczna("powrotNaPKPiR")) &&
              !firmaLogiczna("powrotNaSkale");
    p.liniowy = firmaLogiczna("pkpir") && firmaLogiczna("PIT5L") && !firmaLogiczna("powrotNaSkale");
    declarePrintGlobals();
    Oczekiwanie oczekiwanie;
    const Value jezyk = ustawienieWartosc("ZOKJEZ");
    TXTLANGUAGE(jezyk.isText() ? jezyk.asText() : std::string());
    TXTBEGIN();
    TXTDOCUMENT("Faktura");
    if (const Result<bool> pracownicy = sprawdzPracownikow())
        p.maPracownikow = *pracownicy;
    else
        p.bladPracownikow = pracownicy.status();
    (void)os::makePrivateFolder(p.folder);
    {
        TrybAutomatyczny tryb(p.folder);
        // Nothing of the run writes the book: every owner's tax and every
        // printout take their figures from one read of it.
        const JedenOdczytKsiegi jedenOdczyt(p.miesiac);
        oPrzegladarka->aArray = std::make_shared<Array>();

        for (std::string_view rodzaj : kRodzaje) {
            if (rodzaj == "PIT-5" || rodzaj == "PIT-5L" || rodzaj == "PIT-4" ||
                rodzaj == "EWIDENCJA-PRZYCHODÓW-SUMY") {
                const std::string code = rodzaj == "PIT-5"    ? "PIT5"
                                         : rodzaj == "PIT-5L" ? "PIT5L"
                                         : rodzaj == "PIT-4"  ? "PIT4"
                                                              : "EPS";
                if (pusta("ZOKN" + code) || ustawienie("ZOKKPIT"))
                    przygotujPodatki(p, rodzaj);
            } else if (rodzaj == "PKPIR") {
                if (pusta("ZOKNPKPR"))
                    przygotujKsiegi(p, rodzaj);
            } else if (rodzaj == "PKPIR-DOKUMENTY") {
                if (ustawienie("ZOKNGPKPRD"))
                    przygotujKsiegi(p, rodzaj);
            } else if (rodzaj == "PKPIR-SUMY") {
                if (pusta("ZOKNPKPRS"))
                    przygotujKsiegi(p, rodzaj);
            } else if (rodzaj == "EWIDENCJA-PRZYCHODÓW") {
                if (pusta("ZOKNEP"))
                    przygotujKsiegi(p, rodzaj);
            } else if (rodzaj == "E-DEKLARACJE") {
                if (pusta("ZOKNEDEK") || ustawienie("ZOKKPIT") || ustawienie("ZOKKVAT"))
                    przygotujEdeklaracje(p);
            } else if (rodzaj == "JPK") {
                if (pusta("ZOKNJV") || ustawienie("ZOKKVAT"))
                    przygotujJpk(p);
            } else if (rodzaj == "EWIDENCJA-VAT-SPRZEDAŻY") {
                if (pusta("ZOKNEVS"))
                    przygotujKsiegi(p, rodzaj);
            } else if (rodzaj == "EWIDENCJA-VAT-ZAKUPÓW") {
                if (pusta("ZOKNEVZ"))
                    przygotujKsiegi(p, rodzaj);
            } else if (rodzaj == "EWIDENCJA-UPROSZCZONA-VAT") {
                if (pusta("ZOKNEUPV"))
                    przygotujKsiegi(p, rodzaj);
            } else if (rodzaj == "DOWODY-WEWNETRZNE") {
                if (ustawienie("ZOKDW"))
                    przygotujKsiegi(p, rodzaj);
            } else if (rodzaj == "DRA") {
                if (pusta("ZOKNDRA") || ustawienie("ZOKKZUS"))
                    przygotujZus(p);
            } else if (rodzaj == "RR") {
                if (ustawienie("ZOKRR"))
                    brakModulu(p, rodzaj);
            }
        }
        tryb.wylacz();
        if (oPrzegladarka->aArray->empty())
            oPrzegladarka->aArray->push_back(oPrzegladarka->pustyWiersz());
        else
            oPrzegladarka->aArray->push_back(oPrzegladarka->wierszWszystkich());
        tablePool().select(obszar);
    }
    m_miesiacPole->disable();
    m_prefiksPole->ustawDana(przetworzPrefiks(m_prefiksPole->pobierzDana()));
    m_prefiksPole->disable();
    oPrzegladarka->cPrefiks = cPrefiks();
    m_przyciski[1]->hide();
    m_przyciski[0]->show();
    oPrzegladarka->uaktualnijWierszWszystkich();
    oPrzegladarka->refreshAll();
    for (std::size_t i : {2u, 3u, 4u})
        m_przyciski[i]->enable();
    if (oOpis)
        oOpis->ustawDana(oPrzegladarka->opis());
    TXTDOCUMENT("");
    TXTEND();
}

} // namespace zv
