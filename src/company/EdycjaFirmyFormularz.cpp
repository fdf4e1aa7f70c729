// The company form: its two tabs with every field in its numbered slot of
// Pole, and the rules that keep the fields consistent while the user edits.
//
// Slot numbers are the form's own identifiers (every part of the editor
// addresses a field by them). Fields that exist only in some accounting
// years leave their slot empty in the others:
//   132-135 quarterly VAT-UE   before 2017      226 return to the tax scale   2022 only
//   229 private rental register from 2023       230 cash PIT, 231 SME          from 2025
#include "company/EdycjaFirmy.h"

#include "company/PoleStatusuPodatnika.h"
#include "company/RejestryPubliczne.h"
#include "platform/libs/core/fields/PoleEmail.h"
#include "platform/libs/core/fields/PoleEndpoint.h"
#include "platform/libs/core/fields/PoleEori.h"
#include "platform/libs/core/fields/PoleIln.h"
#include "platform/libs/core/fields/PoleKodu.h"
#include "platform/libs/core/fields/PoleKontaBankowego.h"
#include "platform/libs/core/fields/PoleKraju.h"
#include "platform/libs/core/fields/PoleMikrorachunku.h"
#include "platform/libs/core/fields/PoleNipu.h"
#include "platform/libs/core/fields/PoleRegonu.h"
#include "platform/libs/core/fields/PoleUrzeduSkarbowego.h"
#include "platform/libs/core/fields/PoleWojewodztwa.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/GrupaZakladek.h"
#include "platform/ui/LayoutManager.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Napis.h"
#include "platform/ui/OknoEdycjiOpcji.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PoleDaty.h"
#include "platform/ui/PoleOpisu.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/PoleZwijane.h"
#include "platform/ui/PrzyciskMiesiecy.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/WdgCustomMenu.h"

#include <variant>

namespace zv {
namespace {

constexpr int kRow = 30;      // rows of the tabs
constexpr int kInnerRow = 25; // rows inside a frame
const std::string kFirstTab = "Informacje ogólne";
const std::string kSecondTab = "Adres siedziby";

using Help = std::variant<std::monostate, int, std::string>;

void giveHelp(Widget *w, const Help &help)
{
    if (const int *topic = std::get_if<int>(&help))
        w->create(*topic);
    else if (const std::string *hint = std::get_if<std::string>(&help))
        w->create(*hint);
    else
        w->create();
}

// A label of two lines around a row: the first 10 pixels above it, the
// second 5 below.
void twoLineLabel(Widget *parent, int x, int y, const char *first, const char *second)
{
    make<Napis>(parent, Point{x, y + 10}, first);
    make<Napis>(parent, Point{x, y - 5}, second);
}

const char *const kQuarters[] = {"I Kwartał", "II Kwartał", "III Kwartał", "IV Kwartał"};
constexpr int kQuarterX[] = {180, 290, 400, 510};

// Makes the form's fields, each created with its help and put into its slot.
class CompanyFieldMaker {
public:
    explicit CompanyFieldMaker(std::vector<Field *> &slots) : m_slots(slots) {}

    // A field created by its own kind (some kinds fill themselves as they
    // are created), put into its slot.
    template <class Kind>
    Kind *put(int n, Kind *made)
    {
        m_slots[static_cast<std::size_t>(n)] = made;
        return made;
    }
    template <class Kind>
    Kind *field(int n, Kind *made, const Help &help)
    {
        giveHelp(made, help);
        return put(n, made);
    }
    PoleTekstowe *text(int n, Widget *parent, int x, int y, int width, int length, const Help &help)
    {
        return field(n, make<PoleTekstowe>(parent, Point{x, y}, Size{width, 20}, length), help);
    }
    static Napis *label(Widget *parent, int x, int y, const char *caption)
    {
        return make<Napis>(parent, Point{x, y}, caption);
    }
    // As wide as the box and its caption are drawn.
    PoleZaznaczenia *box(int n, Widget *parent, Point pos, const char *caption, const Help &help)
    {
        return field(n, make<PoleZaznaczenia>(parent, pos, caption, Size{0, 20}), help);
    }
    PrzyciskMiesiecy *picker(int n, Widget *parent, Point pos)
    {
        auto *months = make<PrzyciskMiesiecy>(parent, pos);
        months->create();
        return put(n, months);
    }
    // Its height counts the open list below the box.
    PoleZwijane *dropDown(int n, Widget *parent, int x, int y, int width, const Help &help)
    {
        return field(
            n,
            make<PoleZwijane>(parent, Point{x, y - kCompanyListHeight}, Size{width, 20 + kCompanyListHeight}),
            help);
    }

private:
    std::vector<Field *> &m_slots;
};

// The rows of the first tab: row 1 at y0, each next one 30 lower.
int firstTabRow(int y0, int row)
{
    return y0 - kRow * (row - 1);
}

int accountingYear()
{
    return static_cast<int>(globals().integer("RokKsiegowy"));
}

int accountingMonth()
{
    const long month = globals().integer("MiesiacKsiegowy");
    return month >= 1 && month <= 12 ? static_cast<int>(month) : 1;
}

} // namespace

// ---------------------------------------------------------------- form

void EdycjaFirmy::TworzPola()
{
    const int year = accountingYear();
    Rozmiar = LayoutManager::recommendedSize({690, 770}, {690, 570});
    WewnetrznyZbior = "FIRMA";
    Rekord = 1;

    oGrupaZakladek = make<GrupaZakladek>(drawingArea(), Point{5, 45}, Point{5, 5});
    Widget *first = oGrupaZakladek->dodaj(kFirstTab);
    Widget *second = oGrupaZakladek->dodaj(kSecondTab);

    utworzPola(kFieldCount);
    Poruszanie = false;
    KluczPowtarzalny = true;
    resize = [this] { oGrupaZakladek->dostosuj(); };

    const int height = Rozmiar.height();
    m_panel = make<Panel>(first, Point{5, 5}, Size{660, height - 110});
    buildFirstTab(m_panel, year);
    buildSecondTab(second, height);
    m_panel->arrange();

    zmianaVAT();

    if (lNowaFirma || lNowyRok) {
        PrzyciskZIkona *accept = Przycisk.size() > 1 ? Przycisk[1] : nullptr;
        if (accept)
            accept->setPos({accept->currentPos().x + 55, accept->currentPos().y});
        if (Przycisk.size() > 2 && Przycisk[2]) {
            Przycisk[2]->destroy();
            Przycisk.erase(Przycisk.begin() + 2);
        }
        close = [] { Powiadomienie("Należy zakończyć wprowadzanie danych firmy"); };
    }
    if (lNowaFirma) {
        ustawNowaFirme();
        szybkiStart();
    }
    if (!lNowaFirma && !lNowyRok) {
        auto *more = make<PrzyciskZIkona>(drawingArea(), Point{0, 0}, Size{100, 25}, "   Więcej opcji", 157);
        more->activate = [](const EventParam &, const EventParam &, PrzyciskZIkona &) {
            OknoEdycjiOpcji::Stworz();
        };
        Przycisk.push_back(more);
        organizujPrzyciski();
    }
}

void EdycjaFirmy::ustawNowaFirme()
{
    // In the accounting office gFirma holds the company's folder; its last
    // part is the short name.
    std::string office = globals().exists("gFirma") ? globals().text("gFirma") : std::string();
    if (auto slash = office.find_last_of('\\'); slash != std::string::npos)
        office = office.substr(slash + 1);
    pole<PoleTekstowe>(1)->ustawDana(office);
    ustawTekst(8, "Polska");
    pole<PoleZaznaczenia>(18)->ustawDana(true);
}

void EdycjaFirmy::buildFirstTab(Widget *p, int year)
{
    const bool vatUe = year < 2017;
    const bool rental = year >= 2023;
    const bool from2025 = year >= 2025;
    const int y0 = 630 + 25 * (int(vatUe) + int(rental) + 2 * int(from2025));
    buildNameRows(p, y0);
    buildNumberRows(p, y0);
    buildOfficeRows(p, y0);
    const int frames = firstTabRow(y0, 10);
    const int taxationHeight = buildTaxationFrame(p, frames, year);
    buildVatFrame(p, frames - taxationHeight, year);
}

// Rows 1 and 2: the names, the legal form and the kind of entity (hidden
// until a legal person).
void EdycjaFirmy::buildNameRows(Widget *p, int y0)
{
    CompanyFieldMaker f(Pole);
    const int row1 = firstTabRow(y0, 1);
    const int row2 = firstTabRow(y0, 2);
    f.label(p, 10, row1, "Nazwa skrócona");
    f.text(1, p, 110, row1, 300, 40, 30)->wymagane();
    f.label(p, 420, row1, "Forma prawna");
    auto *legalForm = f.dropDown(23, p, 510, row1, 130, 30);
    legalForm->addItem("osoba fizyczna", Value("F"));
    legalForm->addItem("osoba nie fizyczna", Value("P"));
    legalForm->ustawDana(Value("F"));
    legalForm->itemSelected = [this] { zmianaFormyPrawnej(); };

    f.label(p, 10, row2, "Nazwa pełna");
    f.text(2, p, 110, row2, 530, 200, 31)->wymagane();
    Napis *entityLabel = f.label(p, 420, row2, "Rodzaj podmiotu");
    auto *entity = f.dropDown(27, p, 510, row2, 130, {});
    for (auto [caption, code] : {std::pair{"nieokreślony/inny", " "}, std::pair{"spółka cywilna", "C"},
                                 std::pair{"spółka jawna", "J"}, std::pair{"spółka komandytowa", "K"},
                                 std::pair{"spółka partnerska", "P"}, std::pair{"spółka z o.o.", "O"}})
        entity->addItem(caption, Value(code));
    entity->ustawDana(Value(" "));
    entity->oNapis = entityLabel;
    entity->hide();
    entityLabel->hide();
}

// Rows 3 to 5: NIP, REGON, EORI; permit, BDO, KRS; kind of business and
// its start date.
void EdycjaFirmy::buildNumberRows(Widget *p, int y0)
{
    CompanyFieldMaker f(Pole);
    const int row3 = firstTabRow(y0, 3);
    const int row4 = firstTabRow(y0, 4);
    const int row5 = firstTabRow(y0, 5);
    f.label(p, 10, row3, "NIP");
    auto *nip = f.put(3, make<PoleNipu>(p, Point{110, row3}));
    nip->create(35);
    nip->wymagane();
    nip->rejestrKontrahentow([this](const ObjectRef &entry) { wypelnijZRejestruKontrahentow(entry); });
    nip->bZmiana = [this] { zmianaNIPu(); };
    f.label(p, 300, row3, "REGON");
    f.put(4, make<PoleRegonu>(p, Point{350, row3}, Size{130, 20}))->create(36);
    f.label(p, 490, row3, "EORI");
    f.put(232, make<PoleEori>(p, Point{520, row3}, Size{120, 20}))
        ->create(std::string("Wprowadź numer EORI jeżeli dotyczy"));

    f.label(p, 10, row4, "Nr zezwolenia");
    f.text(126, p, 110, row4, 170, 30, 1609);
    f.label(p, 300, row4, "BDO");
    f.text(125, p, 350, row4, 130, 30, std::string("Wprowadź numer BDO jeżeli dotyczy"));
    f.label(p, 490, row4, "KRS");
    f.text(127, p, 520, row4, 120, 10, std::string("Wprowadź numer KRS jeżeli dotyczy"));

    f.label(p, 10, row5, "Rodzaj działalności");
    f.text(28, p, 110, row5, 320, 50, 347);
    twoLineLabel(p, 440, row5, "Data rozpoczęcia", "działalności");
    auto *start = make<PoleDaty>(p, Point{530, row5});
    start->mozeBycPuste();
    start->create(std::string("Wprowadź datę rozpoczęcia działalności gospodarczej"));
    f.put(29, start);
}

// Rows 6 to 10: the tax office, the accounts, the micro-account, the
// suspension with its months and the taxpayer status.
void EdycjaFirmy::buildOfficeRows(Widget *p, int y0)
{
    CompanyFieldMaker f(Pole);
    f.label(p, 10, firstTabRow(y0, 6), "Urząd skarbowy");
    f.put(5, make<PoleUrzeduSkarbowego>(p, Point{110, firstTabRow(y0, 6)}, Size{510, 20}))->create(37);
    f.label(p, 10, firstTabRow(y0, 7), "Konto");
    f.put(19, make<PoleKontaBankowego>(p, Point{110, firstTabRow(y0, 7)}, Size{510, 20}))->create(327);
    f.label(p, 10, firstTabRow(y0, 8), "Konto VAT");
    f.put(20, make<PoleKontaBankowego>(p, Point{110, firstTabRow(y0, 8)}, Size{510, 20}))->create(327);
    f.label(p, 10, firstTabRow(y0, 9), "Mikrorachunek");
    f.put(21, make<PoleMikrorachunku>(p, Point{110, firstTabRow(y0, 9)}, Size{530, 20}))->create();

    const int row10 = firstTabRow(y0, 10);
    auto *suspended = f.box(227, p, Point{10, row10}, "Działalność zawieszona", std::string());
    auto *suspendedMonths = f.picker(228, p, LayoutManager::flowPos(*suspended));
    suspendedMonths->hide();
    suspended->selected = [suspendedMonths](bool on, const EventParam &, PoleZaznaczenia &) {
        if (on)
            suspendedMonths->ustawOdMiesiaca(true, accountingMonth());
        if (on)
            suspendedMonths->show();
        else
            suspendedMonths->hide();
    };
    f.label(p, 300, row10, "Status podatnika");
    f.put(233, make<PoleStatusuPodatnika>(p, Point{400, row10}, Size{240, 20}))->create();
}

// The taxation frame below `top`; its height.
int EdycjaFirmy::buildTaxationFrame(Widget *p, int top, int year)
{
    CompanyFieldMaker f(Pole);
    const bool rental = year >= 2023;
    const int t = 105 + 25 * int(rental) + 25 * int(year >= 2025);
    auto *taxation = make<RamkaGrupujaca>(p, Point{10, top - t}, Size{630, t},
                                          "Sposób rozliczenia prowadzonej działalności");
    int inner = t - 45;
    auto taxForm = [this](bool, const EventParam &, PoleZaznaczenia &clicked) {
        zmianaFormyOpodatkowania(&clicked);
    };
    f.box(18, taxation, Point{10, inner}, "Podatkowa Księga Przychodów i Rozchodów",
          std::string(
              "Zaznacz tę opcję gdy chcesz rozliczać się według Podatkowej Księgi Przychodów i Rozchodów"))
        ->selected = taxForm;
    f.box(24, taxation, Point{400, inner}, "Karta podatkowa", {})->selected = taxForm;
    if (rental) {
        inner -= kInnerRow;
        f.box(229, taxation, Point{20, inner}, "Ewidencja przychodów na potrzeby najmu prywatnego", {})
            ->selected = [this](bool, const EventParam &, PoleZaznaczenia &) { zmianaFormyOpodatkowania(); };
    }
    inner -= kInnerRow;
    f.box(7, taxation, Point{10, inner}, "Ewidencja przychodów (ryczałt)", 39)->selected = taxForm;
    if (year == 2022) {
        f.box(226, taxation, Point{200, inner}, "Powrót na skalę podatkową",
              std::string("Zaznacz jeżeli od 1 lipca 2022 chcesz powrócić na skalę podatkową. Dotychczasowe "
                          "rozliczane miesiące będą według ryczałtu."))
            ->selected = [this](bool, const EventParam &, PoleZaznaczenia &) { zmianaPowrotuNaSkale(); };
    }
    f.box(25, taxation, Point{400, inner}, "Bez formy opodatkowania", {})->selected = taxForm;
    inner -= kInnerRow;
    f.label(taxation, 10, inner, "Rozliczenie kwartalne ryczałtu");
    for (int q = 0; q < 4; ++q)
        f.box(39 + q, taxation, Point{kQuarterX[q], inner}, kQuarters[q], 371 + q);
    if (year >= 2025) {
        inner -= kInnerRow;
        f.box(230, taxation, Point{10, inner}, "Kasowy PIT", {});
    }
    return t;
}

// The VAT frame below `top`: the VAT status, the quarters, the cash method,
// the representative and the basis of an exemption.
void EdycjaFirmy::buildVatFrame(Widget *p, int top, int year)
{
    const bool vatUe = year < 2017;
    const int v = 235 + 25 * int(vatUe) + 25 * int(year >= 2025);
    auto *vat = make<RamkaGrupujaca>(p, Point{10, top - v}, Size{630, v}, "Ewidencja VAT");
    int inner = buildVatStatusRows(vat, v - 45, vatUe);
    inner = buildCashMethodRow(vat, inner - kInnerRow);
    CompanyFieldMaker f(Pole);
    if (year >= 2025) {
        inner -= kInnerRow;
        f.box(231, vat, Point{10, inner}, "Procedura SME", {})->selected =
            [this](bool, const EventParam &, PoleZaznaczenia &) { zmianaVAT(); };
    }
    inner -= kInnerRow;
    f.label(vat, 10, inner, "Podatnik lub osoba reprezentująca podatnika:");
    inner -= kInnerRow;
    f.label(vat, 10, inner, "Imię");
    f.text(139, vat, 40, inner, 120, 25, {});
    f.label(vat, 170, inner, "Nazwisko");
    f.text(140, vat, 230, inner, 130, 25, {});
    f.label(vat, 370, inner, "Telefon kontaktowy");
    f.text(141, vat, 480, inner, 140, 16, {});
    buildExemptionRows(vat, inner - 30);
}

// The VAT box with its months and the quarters (and before 2017 the EU
// quarters), from the inner row `inner` down; the last row's height.
int EdycjaFirmy::buildVatStatusRows(Widget *vat, int inner, bool vatUe)
{
    CompanyFieldMaker f(Pole);
    auto vatRule = [this](bool, const EventParam &, PoleZaznaczenia &) { zmianaVAT(); };
    auto *vatBox = f.box(6, vat, Point{10, inner}, "Firma w VAT", 38);
    auto *perMonth = f.box(224, vat, LayoutManager::flowPos(*vatBox), "osobno dla każdego miesiąca", {});
    auto *vatMonths = f.picker(225, vat, LayoutManager::flowPos(*perMonth));
    f.box(218, vat, LayoutManager::flowPos(*vatMonths), "VAT na potrzeby VAT-9M/VAT-8/OSS", {})->selected =
        vatRule;
    vatBox->selected = [this, perMonth, vatMonths](bool on, const EventParam &, PoleZaznaczenia &) {
        if (perMonth->pobierzDana())
            vatMonths->ustawOdMiesiaca(on, accountingMonth());
        zmianaVAT();
    };
    perMonth->selected = [this, vatBox, vatMonths](bool on, const EventParam &, PoleZaznaczenia &) {
        if (on)
            vatMonths->ustawOdMiesiaca(vatBox->pobierzDana(), 1);
        zmianaVAT();
    };
    inner -= kInnerRow;
    f.label(vat, 10, inner, "Rozliczenie kwartalne VAT-u");
    for (int q = 0; q < 4; ++q)
        f.box(31 + q, vat, Point{kQuarterX[q], inner}, kQuarters[q], 968 + q)->selected = vatRule;
    if (vatUe) {
        inner -= kInnerRow;
        f.label(vat, 10, inner, "Rozliczenie kwartalne VAT-u (UE)");
        const char *hints[] = {
            "VAT-UE wypełniany kwartalnie dla I kwartału", "VAT-UE wypełniany kwartalnie dla II kwartału",
            "VAT-UE wypełniany kwartalnie dla III kwartału", "VAT-UE wypełniany kwartalnie dla IV kwartału"};
        for (int q = 0; q < 4; ++q)
            f.box(132 + q, vat, Point{kQuarterX[q], inner}, kQuarters[q], std::string(hints[q]));
    }
    return inner;
}

// The cash method with its months, the settlement-based variant with its
// months and "only sales", on the inner row `inner`; that row.
int EdycjaFirmy::buildCashMethodRow(Widget *vat, int inner)
{
    CompanyFieldMaker f(Pole);
    auto *cash = f.box(154, vat, Point{10, inner}, "Metoda kasowa", 1719);
    auto *cashMonths = f.picker(155, vat, LayoutManager::flowPos(*cash));
    auto *settled = f.box(156, vat, LayoutManager::flowPos(*cashMonths), "na podst. rozrachunków", 1720);
    auto *settledMonths = f.picker(157, vat, LayoutManager::flowPos(*settled));
    f.box(80, vat, LayoutManager::flowPos(*settledMonths), "tylko sprzedaż", {});
    cash->selected = [this, cashMonths](bool on, const EventParam &, PoleZaznaczenia &) {
        if (on)
            cashMonths->ustawDana(true);
        zmianaVAT();
    };
    settled->selected = [this, settledMonths](bool on, const EventParam &, PoleZaznaczenia &) {
        if (on)
            settledMonths->ustawDana(true);
        zmianaVAT();
    };
    return inner;
}

// The basis of a VAT exemption on the inner row `inner`, with its models'
// button, and its description 50 lower.
void EdycjaFirmy::buildExemptionRows(Widget *vat, int inner)
{
    CompanyFieldMaker f(Pole);
    f.label(vat, 10, inner, "Podstawa zwolnienia z VAT");
    auto *basis = f.dropDown(187, vat, 180, inner, 330, 1768);
    basis->addItem("przepis ustawy albo aktu wydanego na podstawie ustawy");
    basis->addItem("przepis dyrektywy 2006/112/WE");
    basis->addItem("inna podstawa prawna");
    basis->ustawDana(Value(1));
    oPodstawaZwolnieniaZVAT =
        make<PrzyciskZIkona>(vat, Point{520, inner - 2}, Size{100, 25}, "Przykład", 117);
    oPodstawaZwolnieniaZVAT->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        podstawaZwolnieniaZVAT();
    };
    // Editable: the user may type a basis of their own besides the models.
    f.put(176, make<PoleOpisu>(vat, Point{180, inner - 50}, Size{440, 40}, true, true, true))->create(1767);
}

void EdycjaFirmy::buildSecondTab(Widget *page, int height)
{
    auto rowY = [height](int row) { return height - 130 - kRow * (row - 1); };
    auto text = [&](int n, int x, int y, int width, int length, const Help &help) {
        auto *f = make<PoleTekstowe>(page, Point{x, y}, Size{width, 20}, length);
        giveHelp(f, help);
        Pole[n] = f;
        return f;
    };
    auto label = [page](int x, int y, const char *caption) { make<Napis>(page, Point{x, y}, caption); };

    label(10, rowY(1), "Kraj");
    auto *country = make<PoleKraju>(page, Point{120, rowY(1)}, Size{180, 20});
    country->create(245);
    Pole[8] = country;
    label(10, rowY(2), "Województwo");
    auto *province = make<PoleWojewodztwa>(page, Point{120, rowY(2)}, Size{200, 20});
    province->create(246);
    Pole[9] = province;
    label(10, rowY(3), "Powiat");
    text(10, 120, rowY(3), 200, 30, 247);
    label(10, rowY(4), "Gmina");
    text(11, 120, rowY(4), 200, 30, 248);
    label(10, rowY(5), "Ulica");
    text(12, 120, rowY(5), 200, 50, 249);
    label(330, rowY(5), "Numer domu");
    text(13, 420, rowY(5), 50, 7, 250);
    label(480, rowY(5), "Numer lokalu");
    text(14, 570, rowY(5), 50, 7, 251);
    label(10, rowY(6), "Miejscowość");
    text(15, 120, rowY(6), 200, 30, 252);
    label(330, rowY(6), "Kod");
    auto *postcode = make<PoleKodu>(page, Point{370, rowY(6)}, Size{60, 20});
    postcode->create(253);
    Pole[16] = postcode;
    label(10, rowY(7), "Poczta");
    text(17, 120, rowY(7), 200, 30, 254);
    label(10, rowY(8), "ILN/GLN");
    auto *iln = make<PoleIln>(page, Point{120, rowY(8)}, Size{200, 20});
    iln->create(std::string("Wprowadź numer ILN/GLN siedziby"));
    Pole[22] = iln;
    label(10, rowY(9), "Endpoint");
    auto *endpoint = make<PoleEndpoint>(page, Point{120, rowY(9)}, Size{200, 20});
    endpoint->create(std::string("Wprowadź numer Endpoint"));
    Pole[26] = endpoint;
    label(10, rowY(10), "Telefon/fax");
    text(30, 120, rowY(10), 300, 60, 358);
    label(10, rowY(11), "E-mail");
    auto *email = make<PoleEmail>(page, Point{120, rowY(11)}, Size{300, 20}, 60);
    email->create(95);
    Pole[43] = email;
    twoLineLabel(page, 10, rowY(12), "E-mail do kontaktu", "z Urzędem Skarbowym");
    auto *officeEmail = make<PoleEmail>(page, Point{120, rowY(12)}, Size{300, 20}, 60);
    officeEmail->create(1840);
    Pole[223] = officeEmail;
    twoLineLabel(page, 10, rowY(13), "Miejsce prowadzenia", "działalności");
    text(60, 120, rowY(13), 530, 100, 1197);
    label(10, rowY(14), "Oddział firmy");
    text(123, 120, rowY(14), 530, 100, {});
    twoLineLabel(page, 10, rowY(15), "Adres", "korespondencyjny");
    text(205, 120, rowY(15), 530, 200, 1830);
}

void EdycjaFirmy::UstawZakladke(std::string_view caption)
{
    if (oGrupaZakladek)
        oGrupaZakladek->UstawAktywna(caption);
}

// ---------------------------------------------------------------- rules

bool EdycjaFirmy::check(int n) const
{
    auto *b = pole<PoleZaznaczenia>(n);
    return b && b->pobierzDana();
}

std::string EdycjaFirmy::tekst(int n) const
{
    Field *f = n >= 1 && n < static_cast<int>(Pole.size()) ? Pole[n] : nullptr;
    if (auto *nip = dynamic_cast<PoleNipu *>(f))
        return nip->pobierzDana();
    if (auto *account = dynamic_cast<PoleKontaBankowego *>(f))
        return account->cKonto;
    if (auto *picker = dynamic_cast<PoleListy *>(f))
        return picker->pobierzDana();
    if (auto *t = dynamic_cast<PoleTekstowe *>(f))
        return t->pobierzDana();
    return {};
}

void EdycjaFirmy::ustawTekst(int n, const std::string &value)
{
    Field *f = n >= 1 && n < static_cast<int>(Pole.size()) ? Pole[n] : nullptr;
    if (auto *nip = dynamic_cast<PoleNipu *>(f))
        nip->ustawDana(value, nip->pobierzKod());
    else if (auto *account = dynamic_cast<PoleKontaBankowego *>(f))
        account->ustawDana(value);
    else if (auto *micro = dynamic_cast<PoleMikrorachunku *>(f))
        micro->ustawDana(value);
    else if (auto *picker = dynamic_cast<PoleListy *>(f))
        picker->ustawDana(value);
    else if (auto *t = dynamic_cast<PoleTekstowe *>(f))
        t->ustawDana(value);
}

void EdycjaFirmy::setCheck(int n, bool value)
{
    if (auto *b = pole<PoleZaznaczenia>(n))
        b->ustawDana(value);
}

// A box unticked, a text emptied, a picker with no month, drop-down 27 on
// "nieokreślony/inny".
void EdycjaFirmy::clearField(int n)
{
    Field *f = n >= 1 && n < static_cast<int>(Pole.size()) ? Pole[n] : nullptr;
    if (!f)
        return;
    if (auto *b = dynamic_cast<PoleZaznaczenia *>(f))
        b->ustawDana(false);
    else if (auto *account = dynamic_cast<PoleKontaBankowego *>(f))
        account->ustawDana(std::string());
    else if (auto *m = dynamic_cast<PrzyciskMiesiecy *>(f))
        m->ustawDana(false);
    else if (auto *d = dynamic_cast<PoleZwijane *>(f))
        d->ustawDana(Value(" "));
    else if (auto *t = dynamic_cast<PoleTekstowe *>(f))
        t->ustawDana(std::string());
}

void EdycjaFirmy::enableField(int n, bool enabled)
{
    Field *f = n >= 1 && n < static_cast<int>(Pole.size()) ? Pole[n] : nullptr;
    if (!f)
        return;
    if (enabled)
        f->enable();
    else
        f->disable();
}

void EdycjaFirmy::showField(int n, bool visible)
{
    Field *f = n >= 1 && n < static_cast<int>(Pole.size()) ? Pole[n] : nullptr;
    if (!f)
        return;
    if (visible)
        f->show();
    else
        f->hide();
    if (f->oNapis) {
        if (visible)
            f->oNapis->show();
        else
            f->oNapis->hide();
    }
}

void EdycjaFirmy::zmianaVAT()
{
    if (check(6)) {
        for (int n : {20, 31, 32, 33, 34})
            enableField(n, true);
        enableField(218, false);
        showField(218, false);
        enableField(154, true);
        if (!check(154)) {
            showField(155, false);
            clearField(155);
            enableField(156, false);
            clearField(156);
            showField(156, false);
        } else {
            showField(155, true);
            enableField(156, true);
            showField(156, true);
        }
        if (!check(156)) {
            showField(157, false);
            clearField(157);
            clearField(80);
            showField(80, false);
        } else {
            showField(157, true);
            showField(80, true);
        }
    } else {
        enableField(20, false);
        clearField(20);
        for (int n : {31, 32, 33, 34}) {
            enableField(n, false);
            clearField(n);
        }
        enableField(154, false);
        clearField(154);
        showField(155, false);
        clearField(155);
        enableField(156, false);
        clearField(156);
        showField(156, false);
        showField(157, false);
        clearField(157);
        showField(80, false);
        clearField(80);
        enableField(218, true);
        showField(218, true);
    }
    for (int n : {132, 133, 134, 135, 139, 140, 141})
        enableField(n, true);
    showField(225, check(224));
}

void EdycjaFirmy::zmianaFormyOpodatkowania(PoleZaznaczenia *clicked)
{
    if (clicked) {
        for (int n : {7, 18, 24, 25})
            setCheck(n, Pole[n] == clicked);
    }
    if (pole<PoleZaznaczenia>(230)) {
        const bool allowed = check(7) || check(18);
        enableField(230, allowed);
        if (!allowed)
            clearField(230);
    }
    zmianaRyczaltu();
}

void EdycjaFirmy::zmianaRyczaltu()
{
    auto quarters = [this](bool enabled) {
        for (int n : {39, 40, 41, 42}) {
            enableField(n, enabled);
            if (!enabled)
                clearField(n);
        }
    };
    auto dropReturnToScale = [this] {
        if (pole<PoleZaznaczenia>(226)) {
            enableField(226, false);
            clearField(226);
            zmianaPowrotuNaSkale();
        }
    };
    if (check(7)) {
        quarters(true);
        enableField(226, true);
    } else {
        quarters(pole<PoleZaznaczenia>(229) && check(229));
        dropReturnToScale();
    }
    if (pole<PoleZaznaczenia>(229)) {
        if (check(18)) {
            enableField(229, true);
        } else {
            enableField(229, false);
            clearField(229);
            if (!check(7)) {
                quarters(false);
                dropReturnToScale();
            }
        }
    }
}

void EdycjaFirmy::zmianaPowrotuNaSkale()
{
    if (!pole<PoleZaznaczenia>(226))
        return;
    if (check(226)) {
        for (int n : {41, 42}) {
            enableField(n, false);
            clearField(n);
        }
    } else if (Pole[40] && Pole[40]->isEnabled()) {
        enableField(41, true);
        enableField(42, true);
    }
}

void EdycjaFirmy::zmianaNIPu()
{
    auto *micro = pole<PoleMikrorachunku>(21);
    auto *nip = pole<PoleNipu>(3);
    if (micro && nip)
        micro->ustawDana(std::string(), nip->pobierzDana());
}

void EdycjaFirmy::zmianaFormyPrawnej()
{
    auto *form = pole<PoleZwijane>(23);
    if (!form)
        return;
    const Value code = form->pobierzDana();
    const std::string c = code.isText() ? code.asText() : std::string();
    if (c == "F") {
        showField(27, false);
        if (auto *entity = pole<PoleZwijane>(27))
            entity->ustawDana(Value(" "));
        if (Pole[2])
            Pole[2]->setSize({530, 20});
        enableField(127, false);
        clearField(127);
    } else if (c == "P") {
        showField(27, true);
        if (Pole[2])
            Pole[2]->setSize({300, 20});
        enableField(127, true);
    }
}

const std::vector<std::string> &EdycjaFirmy::wzorcePodstawyZwolnienia()
{
    static const std::vector<std::string> texts = {
        "zwolnienie ze względu na zakres wykonywanych czynności (art. 43 ust. 1)",
        "zwolnienie ze względu na szczegółowe przepisy (art. 82 ust. 3)",
        "zwolnienie ze względu na nieprzekroczenie limitu wartości sprzedaży w ubiegłym roku podatkowym "
        "(art. "
        "113 ust. 1 i 9)"};
    return texts;
}

void EdycjaFirmy::podstawaZwolnieniaZVAT()
{
    if (!oPodstawaZwolnieniaZVAT)
        return;
    auto *menu = make<WdgCustomMenu>(oPodstawaZwolnieniaZVAT);
    menu->create();
    for (const std::string &model : wzorcePodstawyZwolnienia()) {
        std::string caption = text::left(model, 80);
        for (char &c : caption) {
            if (c == ';')
                c = ' ';
        }
        if (text::length(model) > 80)
            caption += "...";
        menu->addItem(caption);
    }
    menu->itemSelected = [this](int number) {
        const auto &texts = wzorcePodstawyZwolnienia();
        if (auto *description = pole<PoleTekstowe>(176);
            description && number >= 1 && number <= static_cast<int>(texts.size()))
            description->ustawDana(texts[static_cast<std::size_t>(number) - 1]);
    };
    menu->popUp(oPodstawaZwolnieniaZVAT, Point{0, 0});
}

} // namespace zv
