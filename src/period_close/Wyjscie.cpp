#include "period_close/KopieDoDruku.h"
#include "period_close/Wspolne.h"
#include "period_close/ZakonczOkres.h"
#include "platform/db/SekcjaSieciowa.h"
#include "platform/libs/company/Firma.h"
#include "platform/libs/company/PeriodCloseMark.h"
#include "platform/libs/core/Network.h"
#include "platform/libs/core/Poczta.h"
#include "platform/libs/print/Druk.h"
#include "platform/libs/print/WyslijMail.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/Globals.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/services/Files.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"
#include "platform/ui/OknoEdycjiOpcji.h"

#include <optional>

namespace zv {
namespace {

using P = PrzegladarkaZakonczeniaOkresu;

const std::string kZlyPrefiks =
    "Prefiks nazw plików nie może zawierać znaków \\ / : * ? \" < > | ani \"..\". "
    "Żaden plik nie został zapisany.";

std::string zamien(std::string text, std::string_view what, const std::string &with)
{
    for (std::size_t pos = text.find(what); pos != std::string::npos;
         pos = text.find(what, pos + with.size()))
        text.replace(pos, what.size(), with);
    return text;
}

// A prefix stands inside file names: none of the characters a file name
// cannot hold (separators among them), and no "..".
bool prefiksNazwyPliku(const std::string &prefiks)
{
    return safeFileName(prefiks) == text::trim(prefiks) && prefiks.find("..") == std::string::npos;
}

bool zaznaczony(const P &lista, int row)
{
    const Value &tick = lista.element(row, P::kolumna("ZALACZ"));
    return lista.czyWierszToWpis(row) && tick.isLogical() && tick.asLogical();
}

// "Zapisano 3 pliki w katalogu /dom/Zamknięcie.", the noun in the form its
// number takes.
std::string ileZapisano(int n, const std::string &folder)
{
    const int tens = n % 100, ones = n % 10;
    const char *plik = n == 1                                                 ? "plik"
                       : (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14)) ? "pliki"
                                                                              : "plików";
    return "Zapisano " + std::to_string(n) + " " + plik + " w katalogu " + folder + ".";
}

} // namespace

std::vector<std::string> ZakonczOkres::pliki() const
{
    std::vector<std::string> out;
    if (!oPrzegladarka)
        return out;
    for (int row = 1; row <= oPrzegladarka->rowCount(); ++row) {
        const Value &plik = oPrzegladarka->element(row, P::kolumna("PLIK"));
        if (zaznaczony(*oPrzegladarka, row) && plik.isText() && !text::isBlank(plik.asText()))
            out.push_back(plik.asText());
    }
    return out;
}

void ZakonczOkres::drukuj()
{
    if (!oPrzegladarka)
        return;
    std::vector<PlikDoDruku> files;
    for (int row = 1; row <= oPrzegladarka->rowCount(); ++row) {
        if (!zaznaczony(*oPrzegladarka, row))
            continue;
        const Value &plik = oPrzegladarka->element(row, P::kolumna("PLIK"));
        const Value &orientacja = oPrzegladarka->element(row, P::kolumna("ORIENTATION"));
        if (plik.isText() && text::lower(EXTENSION(plik.asText())) == "pdf")
            files.emplace_back(plik.asText(), orientacja.isNumber()
                                                  ? static_cast<int>(orientacja.asNumber().toInteger())
                                                  : 0);
    }
    if (files.empty())
        return;
    // The print service gets copies it can open; they go once it has them.
    Status s = Status::ok();
    if (auto kopie = KopieDoDruku::utworz(files, hasloPdf()); !kopie)
        s = kopie.status();
    else
        s = DRUKUJPLIKI((*kopie)->pliki(), "Dokumenty okresu");
    if (!s)
        NIEPOWODZENIE("Nie udało się wydrukować dokumentów okresu.\r\n\r\n" + s.message());
}

void ZakonczOkres::zapisz()
{
    const std::vector<std::string> files = pliki();
    const std::string opis = oPrzegladarka ? oPrzegladarka->opis() : std::string();
    if (files.empty() && text::isBlank(opis))
        return;
    const std::string prefiks = przetworzPrefiks(cPrefiks());
    // The prefix is part of each file's name, never a path: one that could
    // lead out of the chosen folder, or that no file name may hold, is
    // refused before anything is asked or written.
    if (!prefiksNazwyPliku(prefiks)) {
        NIEPOWODZENIE(kZlyPrefiks + ("\r\n\r\nPrefiks: \"" + prefiks + "\""));
        return;
    }
    Opcje *o = opcje();
    const bool pamietaj = o && o->logical("lZakonczOkresKsiegowyZapamietajOstatniKatalog");
    const std::string ostatni = o ? o->text("cZakonczOkresKsiegowyOstatniKatalog") : std::string();
    PathRequest request;
    request.kind = PathRequest::Kind::Folder;
    request.title = "Zapisz dokumenty okresu";
    request.proposed = pamietaj && !ostatni.empty() ? ostatni : std::string();
    const std::string katalog = gui().frontEnd().choosePath(request).value_or(std::string());
    if (katalog.empty())
        return;
    const std::string folder = NORMALIZEDIR(katalog);

    bool wszystkie = true;
    int zapisane = 0;
    for (const std::string &path : files) {
        if (!wszystkie)
            break;
        std::string name = FILENAME(path);
        if (!prefiks.empty())
            name = text::trim(prefiks) + " " + name;
        while (name.find("  ") != std::string::npos)
            name = zamien(name, "  ", " ");
        // The copy replaces an existing file only once it is whole, so a
        // failed copy leaves the earlier file as it was.
        wszystkie = os::copyFile(path, folder + "/" + name).isOk();
        zapisane += wszystkie ? 1 : 0;
    }
    const std::string informacja = folder + "/Informacja.txt";
    // An earlier description that stays would pass for this one's.
    if (text::isBlank(opis)) {
        if (os::fileExists(informacja) && !os::removeFile(informacja).isOk())
            wszystkie = false;
    } else if (!os::replaceFileAtomically(informacja, encode(opis, CodePage::Cp1250).bytes).isOk()) {
        wszystkie = false;
    } else {
        ++zapisane;
    }
    if (pamietaj && o)
        o->setText("cZakonczOkresKsiegowyOstatniKatalog", katalog);
    if (!wszystkie)
        NIEPOWODZENIE("Nie wszystkie pliki mogły być skopiowane");
    // The folder opens in the file manager; where none opens it, the user
    // still learns what went where.
    if (Status opened = gui().frontEnd().openDocument(folder); !opened)
        POWIADOMIENIE(ileZapisano(zapisane, folder) +
                      "\r\n\r\nNie można otworzyć tego katalogu: " + opened.message());
}

void ZakonczOkres::wyslij()
{
    const std::vector<std::string> files = pliki();
    const std::string opis = oPrzegladarka ? oPrzegladarka->opis() : std::string();
    if (files.empty() && text::isBlank(opis)) {
        POWIADOMIENIE("Brak zaznaczonych załączników i/lub informacji tekstowej");
        return;
    }
    // The office's mail account, when there is one, for this mail only.
    struct Przywroc {
        std::optional<UstawieniaPoczty> poprzednie;
        ~Przywroc() { ustawUstawieniaPoczty(std::move(poprzednie)); }
    } przywroc{ustawUstawieniaPoczty(pocztaBiura().value_or(ustawieniaPoczty()))};
    const std::string haslo = hasloPdf();
    auto makro = [&](std::string text) {
        text = zamien(std::move(text), "%miesiac%", nazwaMiesiaca(nMiesiac()));
        text = zamien(std::move(text), "%rok%", std::to_string(nRok()));
        text = zamien(std::move(text), "%podpis%", ustawieniaPoczty().cPodpis);
        return zamien(std::move(text), "%podsumowanie%", opis);
    };
    std::string temat = makro(opcjaTekst("cZakonczOkresKsiegowyMailTemat"));
    std::string tresc = makro(opcjaTekst("cZakonczOkresKsiegowyMailTresc"));
    std::string adres = opcjaTekst("cZakonczOkresKsiegowyMail");
    if (text::isBlank(adres))
        adres = text::trim(firmaTekst("email"));
    std::string adresOpis = text::trim(firmaTekst("nazwaPelna"));

    WyslijMail dialog(haslo.empty());
    dialog.cTemat = temat;
    dialog.cTresc = tresc;
    dialog.cAdresDo = adres;
    dialog.cAdresDoOpis = adresOpis;
    if (!haslo.empty())
        dialog.cInfoOZalacznikach = "Załączniki są zaszyfrowane hasłem";
    dialog.aZalacznik = files;
    dialog.bOk = [&] {
        temat = dialog.cTemat;
        tresc = dialog.cTresc;
        adres = dialog.cAdresDo;
        adresOpis = dialog.cAdresDoOpis;
    };
    dialog.pokaz();
    if (!dialog.lWyslij)
        return;
    if (text::isBlank(adres)) {
        if (auto d = Diagnostyka::instance(); d && d->wlaczona)
            d->trace("Brak email");
        return;
    }
    Mail mail{temat, tresc, adres, adresOpis, files};
    std::string blad;
    const RezultatWysylki wynik = wyslijMail(mail, blad);
    if (!globals().logical("lDrukPDFWyslijInformujOstanieWysylki"))
        return;
    switch (wynik) {
    case RezultatWysylki::Wyslany: POWIADOMIENIE("Wysłano \"" + temat + "\" na adres " + adres); break;
    case RezultatWysylki::Przerwany: POWIADOMIENIE("Przerwano wysyłanie"); break;
    case RezultatWysylki::NieskonfigurowaneKontoPocztowe:
        if (PYTANIE("Konto pocztowe nie zostało skonfigurowane.\r\n\r\nCzy chcesz teraz przejść do opcji "
                    "poczty?")) {
            if (auto editor = OknoEdycjiOpcji::Stworz("Poczta e-mail"))
                EVENTLOOP(*editor);
        }
        break;
    case RezultatWysylki::Blad:
        NIEPOWODZENIE("Wystąpił problem z wysłaniem \"" + temat + "\" na adres " + adres + "\r\n\r\n" + blad);
        break;
    }
}

void ZakonczOkres::poZakonczeniu(bool sukces, const std::shared_ptr<Window> &oczekiwanie)
{
    if (sukces) {
        // A closing date that could not be stored leaves the month open.
        bool przesun = true;
        bool oznaczone = false;
        const std::string root = globals().text("KatalogKorzenia");
        // Held until the mark goes: another workstation's start then leaves
        // the mark of this close alone (in the single-user edition the
        // instance lock keeps every other program out already).
        std::optional<Sekcja> section;
        if (PYTANIE("Czy chcesz teraz zamknąć okres księgowy?")) {
            auto ustawienia = globals().objectAs<UstawieniaFirmy>("oUstawieniaFirmy");
            if (ustawienia) {
                section.emplace(kPeriodCloseSection);
                // The date and the next month are two files: the mark lets
                // the next start finish the close a crash cut between them.
                Status s = section->held() || !SIEC().wersjaSieciowa
                               ? markPeriodClose(root, nRok(), nMiesiac())
                               : section->status();
                oznaczone = s.isOk();
                if (s) {
                    ustawienia->set("ZAMK_DATA", Date::lastDayOfMonth(nRok(), nMiesiac()));
                    s = ustawienia->zapisz(root);
                }
                if (!s) {
                    przesun = false;
                    NIEPOWODZENIE("Nie udało się zapisać daty zamknięcia okresu.\r\n\r\n" + s.message());
                }
            }
        }
        if (przesun) {
            globals().set("MiesiacKsiegowy", std::min(nMiesiac() + 1, 12));
            // The month of a closed period is kept at once: a crash before
            // the exit must not reopen it.
            if (auto opcje = globals().objectAs<Opcje>("Opcje")) {
                if (Status s = opcje->zapiszMiesiac(); !s)
                    NIEPOWODZENIE("Nie można zapisać opcji programu: " + s.message());
            }
        }
        // Whole, or not made: nothing for the next start to finish. A mark
        // that stays is finished (or dropped) by the next start.
        if (oznaczone)
            if (Status s = clearPeriodCloseMark(root); !s)
                Diagnostyka::instance()->raportujBlad(RuntimeError(s.message()));
    }
    if (oczekiwanie)
        oczekiwanie->destroy();
    if (sukces) {
        if (auto okno = m_okno.lock())
            okno->destroy();
        WYBIERZTAFIRME();
    }
}

} // namespace zv
