// The editor's side of the contribution computation: the feeders through
// which the computation reads the form's current (unsaved) settings, the
// recomputations, and the handlers of the holiday and automatic-health boxes.
#include "partner_editor/EdycjaWspolnikow.h"
#include "partner_editor/PartnerFields.h"
#include "partner_editor/PartnerSlots.h"
#include "partner_editor/RecordFields.h"
#include "platform/db/Xbase.h"
#include "platform/libs/payroll/StawkiZUS.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PoleDaty.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/PoleZwijane.h"
#include "platform/ui/PrzyciskMiesiecy.h"

namespace zv {
namespace {

const std::string kAutoHealthNotice =
    "Zaznaczenie tej opcji spowoduje, że składka ubezpieczenia zdrowotnego zostanie obliczona w oparciu o "
    "wprowadzoną podstawę ubezpieczenia zdrowotnego z uwzględnieniem tylko i wyłącznie głównej formy "
    "opodatkowania.\r\n\r\n"
    "Funkcja nie oblicza podstawy ubezpieczenia zdrowotnego, może ją jednak zwiększyć jeżeli wprowadzona "
    "podstawa "
    "będzie poniżej minimalnej podstawy ubezpieczenia zdrowotnego.\r\n\r\n"
    "ZALECAMY KORZYSTANIE z formularza ZUS DRA oraz przycisku \"Wypełnij\" w celu obliczenia podstawy "
    "ubezpieczenia zdrowotnego oraz ubezpieczenia zdrowotnego, które po obliczeniu zostaną automatycznie "
    "przeniesione do tej tabeli.\r\n\r\n"
    "Pozostawienie tej opcji zaznaczonej nie spowoduje jej zapisania - t.j. każdorazowo po otworzeniu danych "
    "właściciela/wspólnika opcja ta będzie wyłączona.\r\n\r\n"
    "Jeżeli użyjesz tej funkcji możesz również UTRACIĆ dane dotyczące nadpłaty składki zdrowotnej "
    "wynikającej z "
    "rozliczenia rocznego składki zdrowotnej.";

// Where the year's contribution figures are kept, for the user to correct
// figures carried forward from the year before.
const std::string kCarriedFiguresPlace =
    "\r\n\r\nSprawdź ustawienia w Kartoteki i ustawienia\\Firma\\Składki na "
    "ubezpieczenie społeczne, zdrowotne i fundusze pozaubezpieczeniowe";

} // namespace

bool EdycjaWspolnikow::ksiegowanieSkladekZUSDoPKPiR() const
{
    return jest(slot::kZusPosting) && fieldValue(Pole[slot::kZusPosting]).asLogical();
}

bool EdycjaWspolnikow::ksiegowanieFPDoPKPiR() const
{
    return jest(slot::kFpPosting) && fieldValue(Pole[slot::kFpPosting]).asLogical();
}

bool EdycjaWspolnikow::ksiegowanieSkladekZdrowotneDoPKPiR() const
{
    auto *health = pole<KsiegowanieZdrowotneDoPKPiR>(slot::kHealthPosting);
    return health && health->PKPiR_Z();
}

bool EdycjaWspolnikow::dodawanieSkladekZdrowotnychDoKosztow() const
{
    auto *health = pole<KsiegowanieZdrowotneDoPKPiR>(slot::kHealthPosting);
    return health && health->ZDRO_PIT();
}

bool EdycjaWspolnikow::skladkiOdliczaneWDanymMiesiacu() const
{
    const Value v = fieldValue(Pole[slot::kDeductedWhen]);
    return v.isLogical() && v.asLogical();
}

bool EdycjaWspolnikow::nieObliczajZdrowotnego() const
{
    auto *box = pole<PoleZaznaczenia>(slot::kAutoHealth);
    return box && !box->pobierzDana();
}

std::optional<Decimal> EdycjaWspolnikow::przychodPoprzedniegoRoku() const
{
    auto *fromRevenue = pole<PoleZaznaczenia>(slot::kHealthFromRevenue);
    if (!fromRevenue || !fromRevenue->pobierzDana() || !jest(slot::kPreviousRevenue))
        return std::nullopt;
    return fieldValue(Pole[slot::kPreviousRevenue]).asNumber();
}

std::string EdycjaWspolnikow::wakacjeZUS() const
{
    auto *month = pole<PrzyciskMiesiecy>(slot::kHolidayMonth);
    return month ? month->PobierzDana("C", "T", " ") : kNoMonths;
}

std::string EdycjaWspolnikow::wakacjeZUSzwolnienieZchorobowego() const
{
    std::string mask = kNoMonths;
    const std::string holiday = wakacjeZUS();
    for (std::size_t m = 0; m < 12 && m < holiday.size(); ++m) {
        if (holiday[m] != 'T')
            continue;
        const Value code = fieldValue(Pole[slot::kHolidaySickness]);
        const std::string c = code.isText() ? code.asText() : std::string();
        mask[m] = c.empty() ? ' ' : c[0];
    }
    return mask;
}

Date EdycjaWspolnikow::dataRozpoczeciaDzialalnosci() const
{
    auto *start = pole<PoleDaty>(slot::kStartDate);
    return start ? start->pobierzDana() : Date();
}

void EdycjaWspolnikow::ustawFeederyDla(FeederyZUSWspolnika &feeders) const
{
    feeders.ksiegowanieSkladekZUSDoPKPiR = [this] { return ksiegowanieSkladekZUSDoPKPiR(); };
    feeders.ksiegowanieFPDoPKPiR = [this] { return ksiegowanieFPDoPKPiR(); };
    feeders.ksiegowanieSkladekZdrowotneDoPKPiR = [this] { return ksiegowanieSkladekZdrowotneDoPKPiR(); };
    feeders.dodawanieSkladekZdrowotnychDoKosztow = [this] { return dodawanieSkladekZdrowotnychDoKosztow(); };
    feeders.skladkiOdliczaneWDanymMiesiacu = [this] { return skladkiOdliczaneWDanymMiesiacu(); };
    feeders.nieObliczajZdrowotnego = [this] { return nieObliczajZdrowotnego(); };
    feeders.wakacjeZUS = [this] { return wakacjeZUS(); };
    feeders.wakacjeZUSzwolnienieZchorobowego = [this] { return wakacjeZUSzwolnienieZchorobowego(); };
    feeders.okresyZwolnienia = [this] { return okresyZwolnieniaJakoTablica(okresyZwolnienia()); };
    feeders.dataRozpoczeciaDzialalnosci = [this] { return dataRozpoczeciaDzialalnosci(); };
    feeders.przychodPoprzedniegoRoku = [this] { return przychodPoprzedniegoRoku(); };
}

void EdycjaWspolnikow::obliczZUSWspolnika()
{
    if (WorkSpace > 0)
        tablePool().select(WorkSpace);
    if (!oPrzegladarkaZUS || !oPrzegladarkaZUS->oZUS)
        return;
    ZUSWSPOLNIKA &year = *oPrzegladarkaZUS->oZUS;
    year.cNazwisko = fieldValue(Pole[slot::kSurname]).asText();
    year.cPESEL = fieldValue(Pole[slot::kPesel]).asText();
    year.cKodTytuluUbezpieczen = fieldValue(Pole[slot::kTitleCode]).asText();
    year.lPobranoOstatniRok = false;
    oPrzegladarkaZUS->aArray = year.oblicz(oPrzegladarkaZUS->aArray);
    oPrzegladarkaZUS->refreshAll();
    if (const std::string uwaga = zus::uwagaOWskaznikach(year.rok());
        !uwaga.empty() && !m_toldCarriedFigures) {
        m_toldCarriedFigures = true;
        POWIADOMIENIE(uwaga + kCarriedFiguresPlace);
    }
}

void EdycjaWspolnikow::autoObliczZUSWspolnika()
{
    if (!lBlokujAutoObliczZUSWspolnika)
        obliczZUSWspolnika();
}

void EdycjaWspolnikow::odswiezZUS()
{
    if (!oPrzegladarkaZUS || !oPrzegladarkaZUS->oZUS)
        return;
    ZUSWSPOLNIKA &year = *oPrzegladarkaZUS->oZUS;
    auto kept = year.nieObliczajZdrowotnego;
    year.nieObliczajZdrowotnego = [this] { return nieObliczajZdrowotnego(); };
    oPrzegladarkaZUS->aArray = year.oblicz(oPrzegladarkaZUS->aArray);
    year.nieObliczajZdrowotnego = kept;
    oPrzegladarkaZUS->refreshAll();
}

void EdycjaWspolnikow::zmianaDatyRozpoczeciaDzialalnosci()
{
    autoObliczZUSWspolnika();
}

void EdycjaWspolnikow::zmianaWakacjiSkladkowych()
{
    auto *box = pole<PoleZaznaczenia>(slot::kHoliday);
    auto *month = pole<PrzyciskMiesiecy>(slot::kHolidayMonth);
    auto *sickness = pole<PoleZwijane>(slot::kHolidaySickness);
    if (box && box->pobierzDana()) {
        if (month) {
            // Proposes the working month; the other marks stay.
            std::string mask = month->PobierzDana("T", "N");
            mask[static_cast<std::size_t>(m_form.month - 1)] = 'T';
            month->ustawDana(std::string_view(mask));
            month->show();
        }
        if (sickness)
            sickness->show();
    } else {
        if (month) {
            month->ustawDana(false);
            month->hide();
        }
        if (sickness) {
            sickness->ustawDana(Value(" "));
            sickness->hide();
        }
    }
    odswiezZUS();
}

void EdycjaWspolnikow::zmianaObliczajUbezpieczenieZdrowotneAutomatycznie()
{
    if (auto *box = pole<PoleZaznaczenia>(slot::kAutoHealth); box && box->pobierzDana())
        POWIADOMIENIEZMOZLIWOSCIAUKRYCIA(kAutoHealthNotice);
    odswiezZUS();
}

void EdycjaWspolnikow::aktualizujPrzyciskOkresyZwolnienia()
{
    if (!oPrzyciskOkresyZwolnienia)
        return;
    std::string caption = oPrzyciskOkresyZwolnienia->caption();
    if (const auto bracket = caption.find('['); bracket != std::string::npos)
        caption.erase(bracket);
    caption = text::trim(caption);
    if (!aOkresyZwolnienia.empty())
        caption += " [" + std::to_string(aOkresyZwolnienia.size()) + "]";
    oPrzyciskOkresyZwolnienia->setCaption(caption);
}

} // namespace zv
