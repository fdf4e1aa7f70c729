#include "partner_editor/EdycjaWspolnikow.h"

#include "partners/PlanWspolnikow.h"
#include "partners/PoleUdzialuWspolnika.h"

#include "partner_editor/PartnerFields.h"
#include "partner_editor/PartnerSlots.h"
#include "partner_editor/RecordFields.h"
#include "platform/db/QueryWalk.h"
#include "platform/db/Table.h"
#include "platform/libs/core/fields/PoleNipu.h"
#include "platform/libs/ledgers/KsiegowanieZUS.h"
#include "platform/libs/payroll/DrukWspolnika.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/GrupaZakladek.h"
#include "platform/ui/Gui.h"
#include "platform/ui/LayoutManager.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PoleDaty.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/PoleZwijane.h"
#include "platform/ui/PrzyciskMiesiecy.h"
#include "platform/ui/WindowObject.h"

#include <algorithm>

namespace zv {
namespace {

constexpr Size kButtonSize{100, 25};
constexpr int kKeyF5 = 65652;
constexpr int kKeyF6 = 65653;

} // namespace

int EdycjaWspolnikow::nLiczbaInstancji = 0;

EdycjaWspolnikow::EdycjaWspolnikow(std::string cTitle, int workArea, long nRecNo, Browser *browser,
                                   bool allowAdd)
    : OknoEdycji(std::move(cTitle), workArea, nRecNo < 0 ? 0 : nRecNo, browser), lAllowAdd(allowAdd)
{}

EdycjaWspolnikow::~EdycjaWspolnikow()
{
    if (m_counted)
        --nLiczbaInstancji;
}

std::shared_ptr<EdycjaWspolnikow> EdycjaWspolnikow::otworz(std::string cTitle, int workArea, long nRecNo,
                                                           Browser *browser, bool lAllowAdd)
{
    return gui().open<EdycjaWspolnikow>(std::move(cTitle), workArea, nRecNo, browser, lAllowAdd);
}

bool EdycjaWspolnikow::init()
{
    // One editor at a time: a second one is refused without a word, and the
    // open one is left as it is.
    if (nLiczbaInstancji != 0)
        return false;
    ++nLiczbaInstancji;
    m_counted = true;
    return OknoEdycji::init();
}

void EdycjaWspolnikow::destroy()
{
    if (m_counted) {
        m_counted = false;
        --nLiczbaInstancji;
    }
    OknoEdycji::destroy();
}

Table *EdycjaWspolnikow::record() const
{
    Table *table = WorkSpace > 0 ? tablePool().table(WorkSpace) : nullptr;
    return table && !table->eof() ? table : nullptr;
}

void EdycjaWspolnikow::TworzPola()
{
    m_form = CompanyForm::current();
    const bool singleOwner = m_form.iloscWspolnikow <= 1;
    const int nH = singleOwner ? 500 : 470;
    utworzPola(slot::kCount);
    const int height = nH + 155;
    Rozmiar = LayoutManager::recommendedSize({995, height}, {795, height});
    WewnetrznyZbior = "WSPOLNIK";

    auto button = [this](const std::string &caption, int icon, int help) {
        auto *b = make<PrzyciskZIkona>(drawingArea(), Point{}, kButtonSize, caption, icon);
        b->create(help);
        Przycisk.push_back(b);
        return b;
    };
    if (Rekord != 0 && singleOwner) {
        if (lAllowAdd) {
            button("Nowy", 6, 33)->activate = [this](const EventParam &, const EventParam &,
                                                     PrzyciskZIkona &) {
                // The editor gives way first, so that the next one may open.
                auto keep = shared_from_this();
                destroy();
                otworz("Nowy wspólnik");
            };
        }
        Poruszanie = false;
    }
    auto *print = button("Drukuj", 4, 342);
    print->ustawSkrotKlawiszowy(kKeyF5);
    print->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) { Drukuj(); };
    if (Rekord != 0 && singleOwner && m_form.pkpir) {
        auto *post = button("   Księguj ZUS", 10, 1648);
        post->ustawSkrotKlawiszowy(kKeyF6);
        post->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &pressed) {
            if (zapiszPrzedAkcja())
                KsiegowanieZUS(pressed);
        };
    }
    organizujPrzyciski();
    KluczPowtarzalny = true;

    oGrupaZakladek = make<GrupaZakladek>(drawingArea(), Point{5, 45}, Point{5, 5});
    std::string taxCaption = "Karta podatkowa/brak formy opodatkowania";
    if (m_form.ryczalt && m_form.powrotNaPKPiR)
        taxCaption = "Podatek ryczałtowy/PIT-5";
    else if (m_form.pkpir)
        taxCaption = "PIT-5/PIT-5L";
    else if (m_form.ryczalt)
        taxCaption = "Podatek ryczałtowy";
    for (const std::string &caption :
         {std::string("Informacje ogólne"), std::string("Udział"),
          std::string("ZUS i ubezpieczenie zdrowotne"), taxCaption, std::string("Inne działalności"),
          std::string("Najem"), std::string("ZUS/Płatnik")})
        oGrupaZakladek->dodaj(caption);
    auto &pages = oGrupaZakladek->Zakladka;
    resize = [this] { oGrupaZakladek->dostosuj(); };
    PierwszePole = slot::kSurname;

    buildPersonalTab(pages[0], nH);
    buildZusTab(pages[2], nH);
    buildIncomeTaxTab(pages[3], nH);
    buildOtherActivitiesTab(pages[4], nH);
    buildRentalTab(pages[5], nH);
    buildZusPayerTab(pages[6], nH);

    // Hidden tabs keep their fields, which are loaded and saved as usual.
    if (!m_form.ryczalt && !m_form.pkpir) {
        oGrupaZakladek->ukryj(6);
        oGrupaZakladek->ukryj(4);
    }
    if (jednaOsobaFizyczna()) {
        if (m_form.year >= 2023)
            oGrupaZakladek->ukryj(6);
        oGrupaZakladek->ukryj(2);
    }
}

bool EdycjaWspolnikow::jednaOsobaFizyczna() const
{
    const long persons = m_form.iloscOsobFizycznych + (Rekord == 0 ? 1 : 0);
    return persons <= 1 && m_form.formaPrawna != "P";
}

void EdycjaWspolnikow::WypelnijPola()
{
    lBlokujAutoObliczZUSWspolnika = true;
    dDataRozpoczeciaDzialalnosci = Date();
    cDzialalnoscZawieszona.clear();
    if (jest(slot::kStartDate) || jest(slot::kSuspended)) {
        const Status read = walkQuery("FROM FIRMA WHERE ROK={1}", {Value(m_form.year)}, [&] {
            if (Table *company = tablePool().table(tablePool().current())) {
                Value start = company->get("DATA_R_DZ");
                dDataRozpoczeciaDzialalnosci = start.isDate() ? start.asDate() : Date();
                cDzialalnoscZawieszona = columnText(*company, "ZAWIESZONA");
            }
            return false;
        });
        // The contributions depend on these dates: the user hears that they
        // are not known rather than finding them empty.
        if (!read)
            NIEPOWODZENIE("Nie można odczytać daty rozpoczęcia działalności z danych firmy.\r\n" +
                          read.message());
        if (WorkSpace > 0)
            tablePool().select(WorkSpace);
    }

    Table *rec = Rekord != 0 ? record() : nullptr;
    if (rec) {
        loadPersonalTab(*rec);
        loadZusTab(rec);
        loadIncomeTaxTab(rec);
        loadOtherActivitiesTab(*rec);
        loadRentalTab(*rec);
        loadZusPayerTab(*rec);
        settleIncomeTaxTab();
        loadContributionPanel(rec);
    } else {
        loadContributionPanel(nullptr);
        loadZusTab(nullptr);
        loadIncomeTaxTab(nullptr);
    }
    aktualizujPrzyciskOkresyZwolnienia();

    if (auto *code = pole<PoleKoduTytuluUbezpieczenia>(slot::kTitleCode); code && code->brakWartosci()) {
        code->ustawDana("051000");
        zmianaKoduTytuluUbezpieczenia();
    }
    if (auto *start = pole<PoleDaty>(slot::kStartDate))
        start->ustawDana(dDataRozpoczeciaDzialalnosci);
    if (auto *suspended = pole<PoleZaznaczenia>(slot::kSuspended))
        suspended->ustawDana(!text::isBlank(cDzialalnoscZawieszona));
    if (auto *months = pole<PrzyciskMiesiecy>(slot::kSuspendedMonths)) {
        months->ustawDana(std::string_view(cDzialalnoscZawieszona));
        if (text::isBlank(cDzialalnoscZawieszona))
            months->hide();
        else
            months->show();
    }
    if (jednaOsobaFizyczna()) {
        if (m_udzialy)
            m_udzialy->ustawDlaJednejOsoby();
    }
    if (!rec)
        presetNewOwner();
    else
        computeLoadedTable();
    lBlokujAutoObliczZUSWspolnika = false;
    // A new record's presets are no change of the user's: its form as
    // loaded is what closing it untouched compares with.
    m_presetForm = rec ? std::vector<Value>() : formState();
}

std::vector<Value> EdycjaWspolnikow::formState() const
{
    std::vector<Value> state;
    for (const Field *f : Pole) {
        // An array compares by identity, not contents: none is a field's value here.
        const Value value = fieldValue(f);
        state.push_back(value.isArray() ? Value() : value);
        if (auto *list = dynamic_cast<const PoleZwijane *>(f))
            state.emplace_back(Decimal(list->position()));
        if (auto *nip = dynamic_cast<const PoleNipu *>(f))
            state.emplace_back(nip->pobierzKod());
    }
    if (m_udzialy) {
        for (const Decimal &share : m_udzialy->udzial())
            state.emplace_back(share);
        for (const std::string &change : m_udzialy->zmiana())
            state.emplace_back(change);
    }
    state.emplace_back(contributionXml());
    state.emplace_back(okresyZwolnieniaDoXML(okresyZwolnienia()));
    state.emplace_back(suspensionToStore());
    state.emplace_back(wakacjeZUSzwolnienieZchorobowego());
    return state;
}

bool EdycjaWspolnikow::SaZmiany()
{
    if (WorkSpace > 0)
        tablePool().select(WorkSpace);
    Table *table = WorkSpace > 0 ? tablePool().table(WorkSpace) : nullptr;
    if (!table)
        return false;
    // A new record is changed once its form differs from the presets it
    // opened with.
    if (Rekord == 0 && !m_presetForm.empty()) {
        const std::vector<Value> now = formState();
        return !std::equal(now.begin(), now.end(), m_presetForm.begin(), m_presetForm.end(),
                           [](const Value &a, const Value &b) { return equalExact(a, b); });
    }
    // A new record without its presets compares with the blank row past the end.
    const Table &rec = *table;
    return personalTabChanged(rec) || zusTabChanged(rec) || contributionPanelChanged(rec) ||
           incomeTaxTabChanged(rec) || otherActivitiesFormsChanged(rec) || otherActivitiesChanged(rec) ||
           rentalTabChanged(rec) || zusPayerTabChanged(rec);
}

bool EdycjaWspolnikow::zapiszPrzedAkcja()
{
    // A new record is in the table only once the base appended it on
    // accept: until then the work area stands on another record (the list's
    // current one), which must not take the new one's values.
    if (Rekord <= 0)
        return false;
    try {
        if (ZapiszZmiany())
            return true;
        NIEPOWODZENIE("Nie udało się zapisać zmian.\r\nWprowadzone dane pozostały w oknie.");
        return false;
    } catch (const RuntimeError &e) {
        Status cleanup;
        if (Table *table = WorkSpace > 0 ? tablePool().table(WorkSpace) : nullptr)
            cleanup = forgetFailedSave(*table);
        NIEPOWODZENIE(std::string("Nie udało się zapisać zmian.\r\nWprowadzone dane pozostały w oknie.\r\n") +
                      e.what() + (cleanup ? std::string() : "\r\n" + cleanup.message()));
        return false;
    }
}

void EdycjaWspolnikow::Drukuj()
{
    // A new record not yet appended: nothing to write into, nothing to print.
    if (!zapiszPrzedAkcja())
        return;
    if (WorkSpace > 0)
        tablePool().select(WorkSpace);
    Table *rec = record();
    if (!rec)
        return;
    ZUSWSPOLNIKA year;
    year.cNazwisko = columnText(*rec, "NAZWISKO");
    year.cPESEL = columnText(*rec, "PESEL");
    year.nPIT5L = static_cast<int>(columnNumber(*rec, "PIT5L").toInteger());
    year.nRok = m_form.year;
    ustawFeederyDla(year);
    year.fromXML(columnText(*rec, "ZUS_WSP"));
    ArrayRef months = year.oblicz(year.toArray());
    tablePool().select(WorkSpace);
    DRUKUJWSPOLNIKA(*this, months);
}

void registerPartnerEditorPublicNames(PublicNames &names)
{
    names.addClass("EDYCJAWSPOLNIKOW", [](const Args &args) -> ObjectRef {
        auto number = [&](std::size_t i) -> long {
            return args.size() > i && args[i].isNumber() ? static_cast<long>(args[i].asNumber().toInteger())
                                                         : 0;
        };
        std::string title = !args.empty() && args[0].isText() ? args[0].asText() : std::string();
        const bool allowAdd = args.size() <= 4 || !args[4].isLogical() || args[4].asLogical();
        auto editor = EdycjaWspolnikow::otworz(std::move(title), static_cast<int>(number(1)), number(2),
                                               nullptr, allowAdd);
        return editor ? std::make_shared<WindowObject>(editor) : nullptr;
    });
}

} // namespace zv
