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

// The tab's two columns as they fill, each from the top down: the page,
// the columns' x, the next row's height in each, and a wide field's size.
struct EdycjaWspolnikow::ZusTabColumns {
    Widget *page;
    int lx;
    int rx;
    int left;
    int right;
    Size wide;

    void label(int x, int y, const char *text) const { make<Napis>(page, Point{x, y}, text); }
};

void EdycjaWspolnikow::buildZusTab(Widget *page, int nH)
{
    const int nCol = (Rozmiar.width() - 35 - 10) / 2;
    ZusTabColumns c{page, 10, 10 + nCol + 10, nH + 20, nH + 20, Size{nCol - 160, 20}};
    buildZusTitleRow(c);
    if (m_form.bookBranch)
        buildBookPostingRows(c);
    else if (m_form.flatRateBranch)
        buildPreviousRevenueRow(c);
    buildDeductionRow(c);
    if (m_form.iloscWspolnikow <= 1)
        buildStartAndSuspensionRows(c);
    if (m_form.year >= 2024 && (m_form.ryczalt || m_form.pkpir || m_form.kartaPodatkowa))
        buildHolidayRow(c);
    buildContributionPanel(page, nH, c.left, c.right);
}

// The insurance title code with the main owner's button, and the
// contribution account.
void EdycjaWspolnikow::buildZusTitleRow(ZusTabColumns &c)
{
    c.label(c.lx, c.left, "Kod tytułu ubezpieczeń");
    auto *code = make<PoleKoduTytuluUbezpieczenia>(c.page, Point{c.lx + 160, c.left});
    code->create(2020);
    code->bZmiana = [this] { zmianaKoduTytuluUbezpieczenia(); };
    Pole[slot::kTitleCode] = code;
    auto *owner = make<PrzyciskWspolnika>(c.page, LayoutManager::flowPos(*code));
    owner->nExceptXqlRecNo = 0;
    owner->hide();
    owner->disable();
    Pole[slot::kMainOwner] = owner;
    c.label(c.rx, c.right, "Numer rachunku składkowego");
    auto *nrs = make<PoleNrs>(c.page, Point{c.rx + 160, c.right}, c.wide);
    nrs->create();
    Pole[slot::kContributionAccount] = nrs;
    c.left -= 30;
    c.right -= 30;
}

// "[Zaawansowane] ...": the health contribution computed in the table below.
void EdycjaWspolnikow::buildAutoHealthBox(const ZusTabColumns &c)
{
    auto *box = make<PoleZaznaczenia>(c.page, Point{c.rx, 10}, kAutoHealthCaption);
    box->create(kAutoHealthHint);
    box->selected = [this](bool, const EventParam &, PoleZaznaczenia &) {
        zmianaObliczajUbezpieczenieZdrowotneAutomatycznie();
    };
    Pole[slot::kAutoHealth] = box;
}

// A company keeping the book: how ZUS, FP and (from 2022) health
// contributions are posted.
void EdycjaWspolnikow::buildBookPostingRows(ZusTabColumns &c)
{
    auto recompute = [this] { odswiezZUS(); };
    c.label(c.lx, c.left, "Składki ZUS");
    auto *zus = make<KsiegowanieZUSdoPKPiR>(c.page, Point{c.lx + 160, c.left}, c.wide);
    zus->create(1651);
    zus->ustawDana(false);
    zus->itemSelected = recompute;
    Pole[slot::kZusPosting] = zus;
    c.label(c.rx, c.right, "Składki FP");
    auto *fund = make<KsiegowanieFPdoPKPiR>(c.page, Point{c.rx + 160, c.right}, c.wide);
    fund->create();
    fund->ustawDana(true);
    fund->itemSelected = recompute;
    Pole[slot::kFpPosting] = fund;
    c.left -= 30;
    c.right -= 30;
    if (m_form.year < 2022)
        return;
    c.label(c.lx, c.left, "Składki zdrowotne");
    auto *health = make<KsiegowanieZdrowotneDoPKPiR>(c.page, Point{c.lx + 160, c.left}, c.wide);
    health->create();
    health->ustawDana(Value(false));
    health->itemSelected = recompute;
    Pole[slot::kHealthPosting] = health;
    c.left -= 30;
    buildAutoHealthBox(c);
}

// A flat-rate company: health contributions from last year's revenue, the
// revenue and (for a single owner) the button that computes it.
void EdycjaWspolnikow::buildPreviousRevenueRow(ZusTabColumns &c)
{
    auto *fromRevenue = make<PoleZaznaczenia>(c.page, Point{c.lx, c.left},
                                              "Składki zdrowotne na podstawie przychodów w poprzednim roku");
    fromRevenue->create(std::string("Zaznacz jeżeli chcesz, aby opłacać składki na podstawie przychodów "
                                    "uzyskanych w poprzednim roku kalendarzowym."));
    Pole[slot::kHealthFromRevenue] = fromRevenue;
    c.label(c.rx, c.right, "Przychód w poprzednim roku");
    auto *revenue = make<PoleZlotowki>(c.page, Point{c.rx + 160, c.right}, Size{100, 20});
    revenue->Ustaw(13, 2, true);
    revenue->create();
    revenue->disable();
    revenue->bZmiana = [this] { odswiezZUS(); };
    Pole[slot::kPreviousRevenue] = revenue;
    if (m_form.iloscWspolnikow == 1) {
        m_revenueButton = make<PrzyciskGraficzny>(c.page, Point{c.rx + 280, c.right}, Size{30, 20}, 20);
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
    c.left -= 30;
    c.right -= 30;
    if (m_form.year >= 2022)
        buildAutoHealthBox(c);
}

// When paid contributions are deducted.
void EdycjaWspolnikow::buildDeductionRow(ZusTabColumns &c)
{
    c.label(c.lx, c.left, "Składki zapłacone i odliczane");
    auto *deducted = make<SkladkiOdliczaneWDanymMiesiacu>(c.page, Point{c.lx + 160, c.left}, c.wide);
    deducted->create(1650);
    deducted->ustawDana(false);
    deducted->itemSelected = [this] { odswiezZUS(); };
    Pole[slot::kDeductedWhen] = deducted;
    c.left -= 30;
}

// A single owner's company: its business start date and suspension months.
void EdycjaWspolnikow::buildStartAndSuspensionRows(ZusTabColumns &c)
{
    c.label(c.rx, c.right, "Data rozpoczęcia działalności");
    auto *start = make<PoleDaty>(c.page, Point{c.rx + 160, c.right});
    start->create();
    start->mozeBycPuste();
    start->UstawPustaDana();
    start->dataZmieniona = [this] { zmianaDatyRozpoczeciaDzialalnosci(); };
    Pole[slot::kStartDate] = start;
    c.right -= 30;
    auto *suspended = make<PoleZaznaczenia>(c.page, Point{c.rx, c.right}, "Działalność zawieszona");
    suspended->create();
    auto *months = make<PrzyciskMiesiecy>(c.page, Point{c.rx + 160, c.right});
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
    c.right -= 30;
}

// The contribution holiday: its box, its month and the sickness insurance
// it leaves out.
void EdycjaWspolnikow::buildHolidayRow(ZusTabColumns &c)
{
    auto recompute = [this] { odswiezZUS(); };
    auto *holiday = make<PoleZaznaczenia>(c.page, Point{c.rx, c.right}, "Wakacje składkowe");
    holiday->create();
    holiday->selected = [this](bool, const EventParam &, PoleZaznaczenia &) { zmianaWakacjiSkladkowych(); };
    auto *month = make<PrzyciskMiesiecy>(c.page, Point{c.rx + 160, c.right}, Size{80, 20});
    month->hide();
    month->bZmiana = recompute;
    auto *sickness = make<PoleZwijane>(c.page, Point{c.rx + 270, c.right - 180}, Size{150, 200});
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
    c.right -= 30;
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
    const std::optional<Decimal> revenue = przychodRoku(m_form.year - 1);
    if (!revenue) {
        // The user pressed for an amount: a silent no-op would look like a
        // revenue of what the field already shows.
        Powiadomienie("Nie można obliczyć przychodu - brak danych roku " + std::to_string(m_form.year - 1) +
                      " w katalogu danych programu.");
        return;
    }
    const std::string pesel = fieldValue(Pole[slot::kPesel]).asText();
    Decimal contributions = ZUSWSPOLNIKA::skladkiSpoleczneZaliczoneDoPKPiR(pesel, m_form.year - 1);
    if (contributions.isZero())
        contributions = ZUSWSPOLNIKA::skladkiSpoleczneOdliczoneWRoku(pesel, m_form.year - 1);
    Decimal amount = *revenue - contributions;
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
