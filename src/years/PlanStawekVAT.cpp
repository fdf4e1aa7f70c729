#include "years/PlanStawekVAT.h"

#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/db/sql/SqlManager.h"
#include "platform/libs/basics/StawkiVat.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Gui.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleDaty.h"
#include "platform/ui/PoleLiczby.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/ProstaPrzegladarka.h"
#include "platform/ui/RamkaPrzyciskow.h"
#include "years/OknaRoku.h"

namespace zv {

namespace {

constexpr const char *kRates[] = {"PTU_A", "PTU_B", "PTU_C", "PTU_D", "PTU_E"};
constexpr const char *kTexts[] = {"PTU_A_N", "PTU_B_N", "PTU_C_N", "PTU_D_N"};

Decimal numberOf(const Value &v)
{
    return v.isNumber() ? v.asNumber() : Decimal();
}

std::string textOf(const Value &v)
{
    return v.isText() ? text::trim(v.asText()) : std::string();
}

} // namespace

// ---- The editor ----

EdycjaStawekVAT::EdycjaStawekVAT(std::string title, int workArea, long record, Browser *browser)
    : OknoEdycji(std::move(title), workArea, record, browser)
{}

void EdycjaStawekVAT::TworzPola()
{
    Poruszanie = false;
    Rozmiar = Size{440, 345};
    utworzPola(13);
    WewnetrznyZbior = "STVAT";
    Widget *area = drawingArea();

    auto *napisDaty = make<Napis>(area, Point{10, 285}, "Data");
    auto *data = make<PoleDaty>(area, Point{160, 285});
    data->oNapis = napisDaty;
    data->create(1619);
    Pole[1] = data;
    auto *okres = make<PoleZaznaczenia>(area, Point{160, 255}, "Okres przejściowy");
    okres->create();
    Pole[9] = okres;

    static const char *const labels[] = {"Stawka pierwsza", "Stawka druga", "Stawka trzecia",
                                         "Stawka czwarta", "Stawka piąta"};
    static const int defaults[] = {23, 8, 5, 3, 0};
    for (int i = 0; i < 5; ++i) {
        const int y = 225 - 30 * i;
        auto *napis = make<Napis>(area, Point{10, y}, labels[i]);
        auto *rate = make<PoleZlotowki>(area, Point{160, y}, Size{150, 20}, "%");
        rate->ustaw(2, 2, false);
        rate->oNapis = napis;
        if (i < 4) {
            rate->create(1620);
            rate->ustawDana(Decimal(defaults[i]));
            auto *opis = make<PoleTekstowe>(area, Point{330, y}, Size{90, 20}, 10);
            opis->create(1750);
            Pole[std::size_t(10 + i)] = opis;
        } else {
            rate->create();
            rate->disable();
            rate->ustawDana(Decimal());
        }
        Pole[std::size_t(2 + i)] = rate;
    }
    const char *fixed[] = {"Zwolnione", "Nie podlega"};
    const char *fixedLabels[] = {"Stawka szósta", "Stawka siódma"};
    for (int i = 0; i < 2; ++i) {
        const int y = 75 - 30 * i;
        auto *napis = make<Napis>(area, Point{10, y}, fixedLabels[i]);
        auto *pole = make<PoleTekstowe>(area, Point{160, y}, Size{150, 20}, 20);
        pole->oNapis = napis;
        pole->create();
        pole->disable();
        pole->ustawDana(fixed[i]);
        Pole[std::size_t(7 + i)] = pole;
    }
}

void EdycjaStawekVAT::WypelnijPola()
{
    tablePool().select(WorkSpace);
    Table *t = tablePool().table(WorkSpace);
    auto *data = static_cast<PoleDaty *>(Pole[1]);
    if (Rekord == 0 || !t || t->eof()) {
        data->enable();
        return;
    }
    data->disable();
    const Value stored = t->get("DATA");
    data->ustawDana(stored.isDate() ? stored.asDate() : Date());
    for (int i = 0; i < 5; ++i)
        static_cast<PoleLiczby *>(Pole[std::size_t(2 + i)])->ustawDana(numberOf(t->get(kRates[i])));
    const Value okres = t->get("OKRES_P");
    static_cast<PoleZaznaczenia *>(Pole[9])->ustawDana(okres.isLogical() && okres.asLogical());
    for (int i = 0; i < 4; ++i)
        static_cast<PoleTekstowe *>(Pole[std::size_t(10 + i)])->ustawDana(textOf(t->get(kTexts[i])));
}

bool EdycjaStawekVAT::SaZmiany()
{
    tablePool().select(WorkSpace);
    Table *t = tablePool().table(WorkSpace);
    if (Rekord == 0 || !t || t->eof())
        return true;
    const Value stored = t->get("DATA");
    if (!((stored.isDate() ? stored.asDate() : Date()) == static_cast<PoleDaty *>(Pole[1])->pobierzDana()))
        return true;
    for (int i = 0; i < 5; ++i)
        if (!(numberOf(t->get(kRates[i])) ==
              static_cast<PoleLiczby *>(Pole[std::size_t(2 + i)])->pobierzDana()))
            return true;
    const Value okres = t->get("OKRES_P");
    if ((okres.isLogical() && okres.asLogical()) != static_cast<PoleZaznaczenia *>(Pole[9])->pobierzDana())
        return true;
    for (int i = 0; i < 4; ++i)
        if (textOf(t->get(kTexts[i])) !=
            text::trim(static_cast<PoleTekstowe *>(Pole[std::size_t(10 + i)])->pobierzDana()))
            return true;
    return false;
}

bool EdycjaStawekVAT::PolaWypelnione()
{
    const Date date = static_cast<PoleDaty *>(Pole[1])->pobierzDana();
    if (date.isEmpty() || date.day() != 1) {
        NieprawidlowePole(kPierwszyDzien, 1);
        return false;
    }
    for (int i = 2; i <= 5; ++i) {
        for (int j = i + 1; j <= 6; ++j) {
            const Decimal a = static_cast<PoleLiczby *>(Pole[std::size_t(i)])->pobierzDana();
            const Decimal b = static_cast<PoleLiczby *>(Pole[std::size_t(j)])->pobierzDana();
            if (!(a == b))
                continue;
            if (PYTANIE(kTakieSame))
                return true;
            Pole[std::size_t(j)]->setFocus();
            return false;
        }
    }
    return true;
}

std::string EdycjaStawekVAT::IstniejeKluczSQL()
{
    return XQLPARSE("DATA = {1}", {Value(static_cast<PoleDaty *>(Pole[1])->pobierzDana())});
}

bool EdycjaStawekVAT::ZapiszZmiany()
{
    // The modules see the sets as stored, whatever became of the save.
    const auto reload = [this] {
        STAWKIVAT::Wczytaj();
        tablePool().select(WorkSpace);
    };
    bool saved = false;
    try {
        saved = zapiszRekord([this](Table &t) {
            Status status = t.set("DATA", Value(static_cast<PoleDaty *>(Pole[1])->pobierzDana()));
            for (int i = 0; i < 5 && status; ++i)
                status = t.set(kRates[i],
                               Value(static_cast<PoleLiczby *>(Pole[std::size_t(2 + i)])->pobierzDana()));
            if (status)
                status = t.set("OKRES_P", Value(static_cast<PoleZaznaczenia *>(Pole[9])->pobierzDana()));
            for (int i = 0; i < 4 && status; ++i)
                status = t.set(kTexts[i],
                               Value(static_cast<PoleTekstowe *>(Pole[std::size_t(10 + i)])->pobierzDana()));
            return status ? t.flush() : status;
        });
    } catch (...) {
        reload();
        throw;
    }
    if (saved)
        reload();
    return saved;
}

// ---- The list ----

bool PlanStawekVAT::init()
{
    if (!zamknijOknaZaZgoda(kPytanie))
        return false;
    PULAZBIOROW::zamknijWszystkie();
    if (!Init(m_parent, {720, 350}, "Stawki VAT", 122))
        return false;
    oOknoEdycji = [](const std::string &title, int area, long record, ProstaPrzegladarka *browser) {
        gui().open<EdycjaStawekVAT>(title, area, record, browser);
    };
    cTabela = "STVAT";
    utworzPrzegladarke("STVAT", {5, 57});
    if (Przegladarka) {
        Przegladarka->addColumn(BLOKPOLA("DATA"), 12, "Data\robowiązywania");
        Przegladarka->addColumn(BLOKPOLA("OKRES_P"), 8, "Okres\rprzejściowy");
        const char *headings[] = {"Stawka\rpierwsza", "Stawka\rdruga", "Stawka\rtrzeci", "Stawka\rczwarta",
                                  "Stawka\rpiąta"};
        for (int i = 0; i < 5; ++i)
            Przegladarka->addColumn(BLOKPOLA(kRates[i]), 11, headings[i]);
        Przegladarka->addColumn([] { return Value(std::string("Zwolnione")); }, 11, "Stawka\rszósta");
        Przegladarka->addColumn([] { return Value(std::string("Nie podlega")); }, 11, "Stawka\rsiódma");
    }
    Ramka->dodaj("Nowy", 6, 1751, [this] { nowy("Nowe stawki VAT"); });
    Ramka->skrotKlawiszowy(keys::kF2);
    wyborWierszaJak(Ramka->dodaj("Edytuj", 8, 1752, [this] { edytuj("Edycja stawek VAT"); }));
    Ramka->skrotKlawiszowy(keys::kF4);
    Ramka->dodaj("Drukuj", 4, 1753, [this] { drukuj(); });
    Ramka->skrotKlawiszowy(keys::kF6);
    Ramka->dodaj("Usuń", 12, 1754, [this] { Usun(); });
    Ramka->skrotKlawiszowy(keys::kF8);
    Ramka->rozmiesc();
    show();
    if (Przegladarka)
        Przegladarka->skoczNaKoniec();
    return true;
}

void PlanStawekVAT::Usun()
{
    if (isEmpty())
        return;
    tablePool().select(WorkSpace);
    Table *t = tablePool().table(WorkSpace);
    if (!t || !t->goTo(Przegladarka->recnoOf(Przegladarka->nPos())).isOk() || t->eof())
        return;
    // The sets the list shows; the last one is never deleted.
    if (Przegladarka->rowCount() <= 1) {
        NIEPOWODZENIE(kOstatni);
        return;
    }
    const Value date = t->get("DATA");
    if (!PYTANIEDOMYSLNIENIE("Czy jesteś pewien, że chcesz usunąć stawki VAT obowiązujące od dnia " +
                             (date.isDate() ? date.asDate().format() : std::string()) + "?"))
        return;
    // A list of the SQL server's rows: the row goes through a query on its
    // identity (a row without one yet is deleted in the list itself).
    const Value id = t->fieldIndex("ID") >= 0 ? t->get("ID") : Value();
    if (sqlManager()->isTag(t->alias(), "SELECT") && id.isNumber() && id.asNumber() > Decimal()) {
        const QueryStep row = XQL("SELECT * FROM STVAT WHERE ID={1}", {id});
        if (row.failed()) {
            NIEPOWODZENIE("Nie można usunąć stawek VAT.\r\n" + row.status().message());
            return;
        }
        if (row.found()) {
            USUNREKORD();
            XQLCLOSE();
        }
    } else if (!deleteCurrentRecord(
                   "Nie można usunąć stawek VAT: rekord jest zablokowany przez innego użytkownika.")) {
        return;
    }
    tablePool().select(WorkSpace);
    Przegladarka->refreshAll();
    // The modules see the sets without the deleted one at once.
    STAWKIVAT::Wczytaj();
}

} // namespace zv
