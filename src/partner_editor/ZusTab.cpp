// "ZUS i ubezpieczenie zdrowotne": the insurance title code, the
// contribution account, how contributions are posted and deducted, the
// flat-rate health contribution from last year's revenue, the company's
// start date and suspension, and the contribution holiday. The contribution
// table below them is ContributionPanel.cpp's.
#include "partner_editor/EdycjaWspolnikow.h"
#include "partner_editor/PartnerFields.h"
#include "partner_editor/PartnerSlots.h"
#include "partner_editor/RecordFields.h"
#include "platform/db/Table.h"
#include "platform/runtime/Text.h"
#include "platform/ui/LayoutManager.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleDaty.h"
#include "platform/ui/PoleLiczby.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/PrzyciskMiesiecy.h"

namespace zv {
namespace {

const std::string kAutoHealthCaption =
    "[Zaawansowane] W tabeli powyżej obliczaj ubezpieczenie zdrowotne automatycznie";
const std::string kAutoHealthHint =
    "Zaznacz jeżeli chcesz, aby podstawa i składka na ubezpieczenie zdrowotne była obliczana automatycznie "
    "według głównego sposobu rozliczania. Odznacz jeżeli składka zdrowotna i podstawa jest wypadkową wielu "
    "różnych źródeł rozliczanych innym sposobem np. Podatkowa Księga Przychodów i Rozchodów + Ryczałt. "
    "Pamiętaj, że istnieją przypadku w których składka zdrowotna nie stanowi % podstawy ubezpieczenia "
    "zdrowotnego oraz że składka zdrowotna może być powiększona o nadpłatę.";

} // namespace

void EdycjaWspolnikow::buildZusTab(Widget *page, int nH)
{
    const int nCol = (Rozmiar.width() - 35 - 10) / 2;
    const int lx = 10;
    const int rx = 10 + nCol + 10;
    int left = nH + 20;
    int right = nH + 20;
    const Size wide{nCol - 160, 20};
    auto label = [page](int x, int y, const char *text) { make<Napis>(page, Point{x, y}, text); };
    auto recompute = [this] { odswiezZUS(); };

    label(lx, left, "Kod tytułu ubezpieczeń");
    auto *code = make<PoleKoduTytuluUbezpieczenia>(page, Point{lx + 160, left});
    code->create(2020);
    code->bZmiana = [this] { zmianaKoduTytuluUbezpieczenia(); };
    Pole[slot::kTitleCode] = code;
    auto *owner = make<PrzyciskWspolnika>(page, LayoutManager::flowPos(*code));
    owner->nExceptXqlRecNo = 0;
    owner->hide();
    owner->disable();
    Pole[slot::kMainOwner] = owner;
    label(rx, right, "Numer rachunku składkowego");
    auto *nrs = make<PoleNrs>(page, Point{rx + 160, right}, wide);
    nrs->create();
    Pole[slot::kContributionAccount] = nrs;
    left -= 30;
    right -= 30;

    auto autoHealth = [&] {
        auto *box = make<PoleZaznaczenia>(page, Point{rx, 10}, kAutoHealthCaption);
        box->create(kAutoHealthHint);
        box->selected = [this](bool, const EventParam &, PoleZaznaczenia &) {
            zmianaObliczajUbezpieczenieZdrowotneAutomatycznie();
        };
        Pole[slot::kAutoHealth] = box;
    };
    if (m_form.bookBranch) {
        label(lx, left, "Składki ZUS");
        auto *zus = make<KsiegowanieZUSdoPKPiR>(page, Point{lx + 160, left}, wide);
        zus->create(1651);
        zus->ustawDana(false);
        zus->itemSelected = recompute;
        Pole[slot::kZusPosting] = zus;
        label(rx, right, "Składki FP");
        auto *fund = make<KsiegowanieFPdoPKPiR>(page, Point{rx + 160, right}, wide);
        fund->create();
        fund->ustawDana(true);
        fund->itemSelected = recompute;
        Pole[slot::kFpPosting] = fund;
        left -= 30;
        right -= 30;
        if (m_form.year >= 2022) {
            label(lx, left, "Składki zdrowotne");
            auto *health = make<KsiegowanieZdrowotneDoPKPiR>(page, Point{lx + 160, left}, wide);
            health->create();
            health->ustawDana(Value(false));
            health->itemSelected = recompute;
            Pole[slot::kHealthPosting] = health;
            left -= 30;
            autoHealth();
        }
    } else if (m_form.flatRateBranch) {
        auto *fromRevenue = make<PoleZaznaczenia>(
            page, Point{lx, left}, "Składki zdrowotne na podstawie przychodów w poprzednim roku");
        fromRevenue->create(std::string("Zaznacz jeżeli chcesz, aby opłacać składki na podstawie przychodów "
                                        "uzyskanych w poprzednim roku kalendarzowym."));
        Pole[slot::kHealthFromRevenue] = fromRevenue;
        label(rx, right, "Przychód w poprzednim roku");
        auto *revenue = make<PoleZlotowki>(page, Point{rx + 160, right}, Size{100, 20});
        revenue->Ustaw(13, 2, true);
        revenue->create();
        revenue->disable();
        revenue->bZmiana = recompute;
        Pole[slot::kPreviousRevenue] = revenue;
        if (m_form.iloscWspolnikow == 1) {
            m_revenueButton = make<PrzyciskGraficzny>(page, Point{rx + 280, right}, Size{30, 20}, 20);
            m_revenueButton->helpLink =
                "Naciśnij jeśli chcesz wyliczyć kwotę przychodu na podstawie informacji z programu.";
            m_revenueButton->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) {
                pobierzPrzychodZPoprzedniegoRoku();
            };
            m_revenueButton->disable();
        }
        fromRevenue->selected = [this](bool ticked, const EventParam &, PoleZaznaczenia &) {
            auto *amount = pole<PoleZlotowki>(slot::kPreviousRevenue);
            if (ticked) {
                if (amount)
                    amount->enable();
                if (m_revenueButton)
                    m_revenueButton->enable();
            } else {
                if (amount) {
                    amount->disable();
                    amount->ustawDana(Decimal::fromUnits(0, 2));
                }
                if (m_revenueButton)
                    m_revenueButton->disable();
            }
            odswiezZUS();
        };
        left -= 30;
        right -= 30;
        if (m_form.year >= 2022)
            autoHealth();
    }

    label(lx, left, "Składki zapłacone i odliczane");
    auto *deducted = make<SkladkiOdliczaneWDanymMiesiacu>(page, Point{lx + 160, left}, wide);
    deducted->create(1650);
    deducted->ustawDana(false);
    deducted->itemSelected = recompute;
    Pole[slot::kDeductedWhen] = deducted;
    left -= 30;

    if (m_form.iloscWspolnikow <= 1) {
        label(rx, right, "Data rozpoczęcia działalności");
        auto *start = make<PoleDaty>(page, Point{rx + 160, right});
        start->create();
        start->mozeBycPuste();
        start->UstawPustaDana();
        start->dataZmieniona = [this] { zmianaDatyRozpoczeciaDzialalnosci(); };
        Pole[slot::kStartDate] = start;
        right -= 30;
        auto *suspended = make<PoleZaznaczenia>(page, Point{rx, right}, "Działalność zawieszona");
        suspended->create();
        auto *months = make<PrzyciskMiesiecy>(page, Point{rx + 160, right});
        months->hide();
        suspended->selected = [this](bool ticked, const EventParam &, PoleZaznaczenia &) {
            auto *picker = pole<PrzyciskMiesiecy>(slot::kSuspendedMonths);
            if (!picker)
                return;
            if (ticked) {
                picker->ustawOdMiesiaca(true, m_form.month);
                picker->show();
            } else {
                // The marks stay in the picker but are not saved.
                picker->hide();
            }
        };
        Pole[slot::kSuspended] = suspended;
        Pole[slot::kSuspendedMonths] = months;
        right -= 30;
    }

    if (m_form.year >= 2024 && (m_form.ryczalt || m_form.pkpir || m_form.kartaPodatkowa)) {
        auto *holiday = make<PoleZaznaczenia>(page, Point{rx, right}, "Wakacje składkowe");
        holiday->create();
        holiday->selected = [this](bool, const EventParam &, PoleZaznaczenia &) {
            zmianaWakacjiSkladkowych();
        };
        auto *month = make<PrzyciskMiesiecy>(page, Point{rx + 160, right}, Size{80, 20});
        month->hide();
        month->bZmiana = recompute;
        auto *sickness = make<PoleZwijane>(page, Point{rx + 270, right - 180}, Size{150, 200});
        sickness->create();
        sickness->addItem("automatycznie", Value(" "));
        sickness->addItem("zwolnienie z ub. chorobowego", Value("T"));
        sickness->addItem("brak zwolnienia z ub. chorobowego", Value("N"));
        sickness->ustawDana(Value(" "));
        sickness->hide();
        sickness->itemSelected = recompute;
        Pole[slot::kHoliday] = holiday;
        Pole[slot::kHolidayMonth] = month;
        Pole[slot::kHolidaySickness] = sickness;
        right -= 30;
    }

    buildContributionPanel(page, nH, left, right);
}

void EdycjaWspolnikow::loadZusTab(const Table *rec)
{
    auto *owner = pole<PrzyciskWspolnika>(slot::kMainOwner);
    if (!rec) {
        if (owner)
            owner->nExceptXqlRecNo = 0;
        if (jest(slot::kFpPosting))
            setFieldValue(Pole[slot::kFpPosting], Value(true));
        return;
    }
    if (auto *nrs = pole<PoleNrs>(slot::kContributionAccount))
        nrs->ustawDana(columnText(*rec, "NRS"), columnText(*rec, "NIP"));
    setFieldValue(Pole[slot::kTitleCode], column(*rec, "KOD_T_UB"));
    zmianaKoduTytuluUbezpieczenia();
    if (owner) {
        owner->nExceptXqlRecNo = Rekord;
        owner->ustawDana(columnText(*rec, "WSP_PESEL"));
    }
    zmianaNIPu();
    if (jest(slot::kZusPosting))
        setFieldValue(Pole[slot::kZusPosting], Value(columnLogical(*rec, "PKPIR")));
    if (jest(slot::kFpPosting))
        setFieldValue(Pole[slot::kFpPosting], Value(!columnLogical(*rec, "FP_PIT")));
    if (auto *health = pole<KsiegowanieZdrowotneDoPKPiR>(slot::kHealthPosting))
        health->ustawDana(
            Value(Array{Value(columnLogical(*rec, "PKPIR_Z")), Value(columnLogical(*rec, "ZDRO_PIT"))}));
    setFieldValue(Pole[slot::kDeductedWhen], Value(columnLogical(*rec, "SKLADKI")));
    if (auto *fromRevenue = pole<PoleZaznaczenia>(slot::kHealthFromRevenue)) {
        fromRevenue->ustawDana(columnLogical(*rec, "DRA_NPPZR"));
        if (fromRevenue->selected)
            fromRevenue->selected(fromRevenue->pobierzDana(), {}, *fromRevenue);
    }
    if (jest(slot::kPreviousRevenue))
        setFieldValue(Pole[slot::kPreviousRevenue], Value(columnNumber(*rec, "DRA_PPR")));
    const std::string holiday = columnText(*rec, "WAKACJEZUS");
    const bool onHoliday = !text::isBlank(holiday);
    if (auto *box = pole<PoleZaznaczenia>(slot::kHoliday))
        box->ustawDana(onHoliday);
    if (auto *month = pole<PrzyciskMiesiecy>(slot::kHolidayMonth)) {
        month->ustawDana(std::string_view(holiday));
        for (Field *f : {Pole[slot::kHolidayMonth], Pole[slot::kHolidaySickness]}) {
            if (f && onHoliday)
                f->show();
            else if (f)
                f->hide();
        }
    }
    if (auto *sickness = pole<PoleZwijane>(slot::kHolidaySickness)) {
        const std::string code = text::trim(columnText(*rec, "WAKACJE_CH"));
        sickness->ustawDana(Value(code.empty() ? std::string(" ") : code));
    }
}

bool EdycjaWspolnikow::zusTabChanged(const Table &rec) const
{
    const std::pair<int, const char *> plain[] = {
        {slot::kDeductedWhen, "SKLADKI"},   {slot::kTitleCode, "KOD_T_UB"},
        {slot::kMainOwner, "WSP_PESEL"},    {slot::kContributionAccount, "NRS"},
        {slot::kZusPosting, "PKPIR"},       {slot::kHealthFromRevenue, "DRA_NPPZR"},
        {slot::kPreviousRevenue, "DRA_PPR"}};
    for (auto [slotNo, name] : plain) {
        if (jest(slotNo) && differs(fieldValue(Pole[static_cast<std::size_t>(slotNo)]), column(rec, name)))
            return true;
    }
    if (jest(slot::kFpPosting) &&
        differs(fieldValue(Pole[slot::kFpPosting]), Value(!columnLogical(rec, "FP_PIT"))))
        return true;
    if (auto *health = pole<KsiegowanieZdrowotneDoPKPiR>(slot::kHealthPosting)) {
        if (health->PKPiR_Z() != columnLogical(rec, "PKPIR_Z") ||
            health->ZDRO_PIT() != columnLogical(rec, "ZDRO_PIT"))
            return true;
    }
    if (auto *start = pole<PoleDaty>(slot::kStartDate);
        start && start->pobierzDana() != dDataRozpoczeciaDzialalnosci)
        return true;
    if (jest(slot::kSuspended) &&
        text::trimRight(suspensionToStore()) != text::trimRight(cDzialalnoscZawieszona))
        return true;
    if (auto *holiday = pole<PoleZaznaczenia>(slot::kHoliday)) {
        const bool on = holiday->pobierzDana();
        auto *month = pole<PrzyciskMiesiecy>(slot::kHolidayMonth);
        const std::string mask = on && month ? month->PobierzDana("T", " ") : kNoMonths;
        if (text::trimRight(mask) != columnText(rec, "WAKACJEZUS"))
            return true;
        const std::string sickness = on ? wakacjeZUSzwolnienieZchorobowego() : kNoMonths;
        if (text::trimRight(sickness) != columnText(rec, "WAKACJE_CH"))
            return true;
    }
    return false;
}

std::string EdycjaWspolnikow::suspensionToStore() const
{
    auto *box = pole<PoleZaznaczenia>(slot::kSuspended);
    auto *months = pole<PrzyciskMiesiecy>(slot::kSuspendedMonths);
    return box && months && box->pobierzDana() ? months->PobierzDana("T", "N") : std::string();
}

void EdycjaWspolnikow::saveZusTab(Table &rec)
{
    put(rec, "NRS", fieldValue(Pole[slot::kContributionAccount]));
    if (jest(slot::kFpPosting))
        put(rec, "FP_PIT", Value(!fieldValue(Pole[slot::kFpPosting]).asLogical()));
    put(rec, "PKPIR", Value(jest(slot::kZusPosting) && fieldValue(Pole[slot::kZusPosting]).asLogical()));
    auto *health = pole<KsiegowanieZdrowotneDoPKPiR>(slot::kHealthPosting);
    put(rec, "PKPIR_Z", Value(health && health->PKPiR_Z()));
    put(rec, "ZDRO_PIT", Value(health && health->ZDRO_PIT()));
    if (jest(slot::kHealthFromRevenue))
        put(rec, "DRA_NPPZR", fieldValue(Pole[slot::kHealthFromRevenue]));
    if (jest(slot::kPreviousRevenue))
        put(rec, "DRA_PPR", fieldValue(Pole[slot::kPreviousRevenue]));
}

void EdycjaWspolnikow::saveZusHolidayColumns(Table &rec)
{
    put(rec, "SKLADKI", fieldValue(Pole[slot::kDeductedWhen]));
    put(rec, "KOD_T_UB", fieldValue(Pole[slot::kTitleCode]));
    put(rec, "WSP_PESEL", fieldValue(Pole[slot::kMainOwner]));
    auto *holiday = pole<PoleZaznaczenia>(slot::kHoliday);
    const bool on = holiday && holiday->pobierzDana();
    if (holiday) {
        auto *month = pole<PrzyciskMiesiecy>(slot::kHolidayMonth);
        put(rec, "WAKACJEZUS", Value(on && month ? month->PobierzDana("T", " ") : kNoMonths));
    }
    if (jest(slot::kHolidaySickness))
        put(rec, "WAKACJE_CH", Value(on ? wakacjeZUSzwolnienieZchorobowego() : kNoMonths));
}

void EdycjaWspolnikow::pobierzPrzychodZPoprzedniegoRoku()
{
    const int year = m_form.year - 1;
    const Result<std::optional<Decimal>> revenue = przychodRoku(year);
    // The user pressed for an amount: a silent no-op would look like a
    // revenue of what the field already shows; data that are there and
    // cannot be read are said to be so, not to be missing.
    if (!revenue) {
        Powiadomienie("Nie można obliczyć przychodu - nie można odczytać danych roku " +
                      std::to_string(year) + ": " + revenue.status().message());
        return;
    }
    if (!*revenue) {
        Powiadomienie("Nie można obliczyć przychodu - brak danych roku " + std::to_string(year) +
                      " w katalogu danych programu.");
        return;
    }
    const std::string pesel = fieldValue(Pole[slot::kPesel]).asText();
    Result<Decimal> posted = ZUSWSPOLNIKA::skladkiSpoleczneZaliczoneDoPKPiR(pesel, year);
    if (posted && posted->isZero())
        posted = ZUSWSPOLNIKA::skladkiSpoleczneOdliczoneWRoku(pesel, year);
    if (!posted) {
        Powiadomienie("Nie można obliczyć przychodu - nie można odczytać składek roku " +
                      std::to_string(year) + ": " + posted.status().message());
        return;
    }
    const Decimal contributions = *posted;
    Decimal amount = **revenue - contributions;
    if (amount.sign() < 0)
        amount = Decimal();
    if (auto *field = pole<PoleZlotowki>(slot::kPreviousRevenue))
        field->ustawDana(amount.rounded(2));
    odswiezZUS();
    std::string notice =
        "Kwota przychodu została obliczona tylko i wyłącznie w oparciu o dane z programu i może "
        "nie być prawidłową kwotą.";
    if (!contributions.isZero())
        notice += " Od przychodu zostały odjęte składki społeczne w wysokości " + zloty(contributions);
    notice += "\r\n\r\nProszę zweryfikować kwotę.";
    Powiadomienie(notice);
}

} // namespace zv
