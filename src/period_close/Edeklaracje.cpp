#include "period_close/Przebieg.h"
#include "period_close/Wspolne.h"
#include "platform/db/NamedTableWalk.h"
#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/libs/auditfile/PlikJpk.h"
#include "platform/libs/basics/Terminy.h"
#include "platform/libs/core/fields/Identifiers.h"
#include "platform/libs/taxforms/Deklaracja.h"
#include "platform/libs/translator/Tlumacz.h"
#include "platform/runtime/Base64.h"
#include "platform/runtime/Text.h"

#include <array>

namespace zv {
namespace {

struct Symbol {
    std::string_view test, symbol, kategoria;
};

// The first test text the declaration's name contains names its form.
constexpr std::array<Symbol, 12> kSymbole = {{{"VAT-UE", "VAT-UE", "VAT"},
                                              {"VAT-9M", "VAT-9M", "VAT"},
                                              {"VAT-8", "VAT-8", "VAT"},
                                              {"VII-DO", "VII-DO", "VAT"},
                                              {"VIU-DO", "VIU-DO", "VAT"},
                                              {"IFT-2R", "IFT-2R", "PIT"},
                                              {"IFT-2", "IFT-2", "PIT"},
                                              {"IFT-1R", "IFT-1R", "PIT"},
                                              {"IFT-1", "IFT-1", "PIT"},
                                              {"PIT-4R", "PIT-4R", "PIT"},
                                              {"PIT-8AR", "PIT-8AR", "PIT"},
                                              {"PIT-11", "PIT-11", "PIT"}}};

std::string memo(const Table &t, const char *field)
{
    const int f = t.fieldIndex(field);
    if (f < 0)
        return {};
    auto v = t.getMemo(f);
    return v ? *v : std::string();
}

// The description, due date and account of a VAT-8 or VAT-9M declaration;
// the other forms have none.
void opiszPlatnosc(ZakonczOkres::Przebieg &p, const std::string &nazwa, const Deklaracja &d, Platnosc &pl)
{
    std::string opis;
    for (std::string_view form : {"VAT-8", "VAT-9M"}) {
        if (nazwa.find(form) != std::string::npos) {
            opis = TXTTRANSLATE("Podatek") + " " + std::string(form);
            pl.termin = terminPodatku(form, p.rok, p.miesiac);
            break;
        }
    }
    if (opis.empty())
        return;
    const PodatnikDeklaracji &podatnik = d.podatnik();
    opis += "\r\n" + TXTTRANSLATE("Podatnik") + ": " +
            (podatnik.osobaFizyczna ? text::trim(podatnik.imiePierwsze) + " " + text::trim(podatnik.nazwisko)
                                    : text::trim(podatnik.pelnaNazwa));
    opis += "\r\n" + TXTTRANSLATE("NIP") + ": " + text::trim(podatnik.nip);
    const std::optional<Decimal> &kwota = d.kwota();
    if (kwota && kwota->sign() >= 0) {
        opis += "\r\n" + TXTTRANSLATE("Do zapłaty") + ": " + kwotaZl(*kwota);
        if (!kwota->isZero()) {
            if (pl.termin.isDate())
                opis += "\r\n" + TXTTRANSLATE("Termin zapłaty") + ": " + tekstDaty(pl.termin.asDate());
            if (!text::isBlank(podatnik.nip)) {
                const std::string konto = tenSamNip(podatnik.nip, firmaTekst("nip"))
                                              ? text::trim(firmaTekst("mikrorachunek"))
                                              : ident::microAccountFromNip(text::trim(podatnik.nip));
                pl.nr = konto;
                opis += "\r\n" + TXTTRANSLATE("na mikrorachunek") + ": " + konto;
            }
        }
    }
    pl.opis = opis;
}

} // namespace

void przygotujEdeklaracje(ZakonczOkres::Przebieg &p)
{
    using Z = ZakonczOkres::Przebieg;
    p.vatUeZnaleziona = false;
    const bool tworz = !ustawienie("ZOKNEDEK");
    const bool pitDozwolony = tworz || ustawienie("ZOKKPIT");
    const bool vatDozwolony = tworz || ustawienie("ZOKKVAT");
    const std::string okres = okresFormularza(p.rok, p.miesiac);

    int obszar = -1;
    const Status read = walkNamedTable("EDEK", [&](Table &tabela) {
        Table *t = &tabela;
        if (obszar < 0)
            obszar = tablePool().current();
        const std::string nazwa = textField(*t, "NAZWA");
        if (nazwa.find(okres) == std::string::npos)
            return;
        std::string kategoria = text::left(text::trim(nazwa), 10), symbol;
        for (const Symbol &s : kSymbole) {
            if (nazwa.find(s.test) != std::string::npos) {
                symbol = s.symbol;
                kategoria = s.kategoria;
                if (s.symbol == "VAT-UE")
                    p.vatUeZnaleziona = true;
                break;
            }
        }
        if ((kategoria == "VAT" && !vatDozwolony) || (kategoria == "PIT" && !pitDozwolony))
            return;

        std::optional<Deklaracja> d = Deklaracja::zMemo(memo(*t, "XML_EDEK"));
        if (d && d->moznaObejrzecFormularz()) {
            d->ustawNazwe(text::trim(nazwa));
            const bool wydrukowana = !tworz || p.wydrukowano(text::trim(nazwa), d->drukuj().status());
            tablePool().select(obszar);
            if (!wydrukowana)
                return;
            Platnosc pl;
            if (d->kwota())
                pl.kwota = *d->kwota();
            opiszPlatnosc(p, nazwa, *d, pl);
            if (tworz) {
                p.lista.dodajZalacznik(Z::zaznacz("EDEK"), kategoria, symbol, std::move(pl));
                const std::string podpisana = memo(*t, "XML_SIG");
                if (!ustawienie("ZOKNXML") && !text::isBlank(podpisana)) {
                    // A signature that is no Base64 leaves its row without a file.
                    const std::optional<std::string> xml = fromBase64(podpisana);
                    p.lista.dodajPlik(Z::zaznacz("XML"), kategoria, symbol, xml ? p.xmlObokPdf(*xml) : "");
                }
            } else {
                p.lista.dodajInfo("Do zapłaty z " + kategoria, kategoria, symbol, std::move(pl));
            }
        }
        tablePool().select(obszar);

        const std::string upo = memo(*t, "GS_UPO");
        if (tworz && !ustawienie("ZOKNUPO") && !text::isBlank(upo)) {
            const bool wydrukowane =
                p.wydrukowano("UPO " + text::trim(nazwa), DRUKUJUPO(upo, text::trim(nazwa)).status());
            tablePool().select(obszar);
            if (!wydrukowane)
                return;
            p.lista.dodajZalacznik(Z::zaznacz("EDEK") && Z::zaznacz("UPO"), kategoria, "UPO");
            if (!ustawienie("ZOKNXML"))
                p.lista.dodajPlik(Z::zaznacz("XML"), kategoria, "UPO", p.xmlObokPdf(upo));
        }
    });
    if (!read)
        p.nieOdczytano("E-DEKLARACJE", "EDEK", read);
}

} // namespace zv
