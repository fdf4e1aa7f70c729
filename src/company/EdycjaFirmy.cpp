// The company editor's opening, loading, change check, validation and save,
// and the filling of the form from the public registers.
#include "company/EdycjaFirmy.h"

#include "company/EdycjaOsobyUprawnionejDoWystawianiaFaktur.h"
#include "company/PlanOsobUprawnionychDoWystawianiaFaktur.h"
#include "platform/db/FieldWrites.h"

#include "company/PoleStatusuPodatnika.h"
#include "company/RejestryPubliczne.h"
#include "company/ZmianaFormyOpodatkowania.h"
#include "partners/PlanWspolnikow.h"
#include "platform/db/NamedTableWalk.h"
#include "platform/db/Table.h"
#include "platform/db/TablePool.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/db/sql/SqlManager.h"
#include "platform/libs/company/Firma.h"
#include "platform/libs/core/Network.h"
#include "platform/libs/core/OknoGlowne.h"
#include "platform/libs/core/fields/FieldsPublicNames.h"
#include "platform/libs/core/fields/PoleKodu.h"
#include "platform/libs/core/fields/PoleKontaBankowego.h"
#include "platform/libs/core/fields/PoleMikrorachunku.h"
#include "platform/libs/core/fields/PoleNipu.h"
#include "platform/libs/core/fields/PoleRegonu.h"
#include "platform/libs/core/fields/PoleUrzeduSkarbowego.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/runtime/PublicNames.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Napis.h"
#include "platform/ui/OknoModalne.h"
#include "platform/ui/PoleDaty.h"
#include "platform/ui/PoleOpisu.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/PoleZwijane.h"
#include "platform/ui/PrzyciskMiesiecy.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/WindowObject.h"
#include "startup/Biuro.h"

#include <algorithm>

namespace zv {
namespace {

const std::string kOperation = "Otworzenie okna \"Firma\"";

// ---- the current record of the current work area ----

std::string storedText(std::string_view name)
{
    Table *t = tablePool().table();
    if (!t || t->fieldIndex(name) < 0)
        return {};
    Value v = t->get(name);
    return v.isText() ? v.asText() : std::string();
}

bool storedLogical(std::string_view name)
{
    Table *t = tablePool().table();
    if (!t || t->fieldIndex(name) < 0)
        return false;
    Value v = t->get(name);
    return v.isLogical() && v.asLogical();
}

Date storedDate(std::string_view name)
{
    Table *t = tablePool().table();
    if (!t || t->fieldIndex(name) < 0)
        return {};
    Value v = t->get(name);
    return v.isDate() ? v.asDate() : Date();
}

long storedNumber(std::string_view name)
{
    Table *t = tablePool().table();
    if (!t || t->fieldIndex(name) < 0)
        return 0;
    Value v = t->get(name);
    return v.isNumber() ? static_cast<long>(v.asNumber().toInteger()) : 0;
}

std::string codeOf(const Value &v)
{
    return v.isText() ? v.asText() : std::string();
}

// Texts compared with their blanks off both ends, exactly.
bool sameTrimmed(std::string_view field, std::string_view stored)
{
    return text::equalExact(text::trim(field), text::trim(stored));
}

// Values compared as they are; a stored fixed-width text's padding is no
// difference.
bool samePadded(std::string_view field, std::string_view stored)
{
    return text::equalExact(text::trimRight(field), text::trimRight(stored));
}

// "2021-03-15", "15.03.2021", "15-03-2021"; an empty date otherwise.
Date parseRegisterDate(const std::string &s)
{
    int a = 0, b = 0, c = 0;
    char sep1 = 0, sep2 = 0;
    if (std::sscanf(s.c_str(), "%d%c%d%c%d", &a, &sep1, &b, &sep2, &c) != 5)
        return {};
    if (a > 31)
        return Date::fromYmd(a, b, c);
    return Date::fromYmd(c, b, a);
}

std::shared_ptr<Opcje> options()
{
    return globals().exists("Opcje") ? globals().objectAs<Opcje>("Opcje") : nullptr;
}

std::shared_ptr<Firma> company()
{
    return globals().exists("oFirma") ? globals().objectAs<Firma>("oFirma") : nullptr;
}

bool hasValue(const std::optional<std::string> &member)
{
    return member && !text::isBlank(*member);
}

} // namespace

bool EdycjaFirmy::lOdswiezDateRozpoczeciaDzialalnosci = false;

namespace {

// The record position the base gets for a mode: -1 for the three modes.
long recordFor(std::optional<long> mode)
{
    if (!mode || *mode == 0 || *mode == -2)
        return -1;
    return *mode;
}

// The working year's row of a company table the SQL server keeps, added
// when it is missing. A row that cannot be looked up is not taken for a
// missing one (a second row of the year would be added).
Status wierszRokuNaSerwerze()
{
    const Value year(globals().integer("RokKsiegowy"));
    const QueryStep exists = XQLEXISTS("FROM FIRMA WHERE ROK={1}", {year});
    if (exists.failed() || exists.found())
        return exists.status();
    const QueryStep rows = XQL("FROM FIRMA");
    if (rows.failed() || !rows.found())
        return rows.status();
    Status added = RECAPPEND(true) ? Status::ok() : tablePool().lastError();
    if (added)
        RECUNLOCK();
    return keepFirst(std::move(added), closeQuery());
}

} // namespace

EdycjaFirmy::EdycjaFirmy(std::string cTitle, int nArea, std::optional<long> nMode, Browser *oBrowser)
    : OknoEdycji(cTitle.empty() ? std::string(kDefaultTitle) : std::move(cTitle), nArea, recordFor(nMode),
                 oBrowser),
      lNowaFirma(nMode && *nMode == 0), lNowyRok(nMode && *nMode == -2)
{}

std::shared_ptr<EdycjaFirmy> EdycjaFirmy::otworz(std::string cTitle, std::optional<long> nMode)
{
    return gui().open<EdycjaFirmy>(std::move(cTitle), 0, nMode);
}

// ---------------------------------------------------------------- opening

bool EdycjaFirmy::init()
{
    if (SIEC().wersjaSieciowa && !KONTROLAUZYTKOWNIKOW().dostep(kOperation)) {
        NIEPOWODZENIE("Nie posiadasz wystarczających uprawnień aby skorzystać z opcji:\r" + kOperation);
        return false;
    }
    if (iloscOtwartychOkien() > 0) {
        if (!PYTANIE(
                "Przed rozpoczęciem edycji danych firmy należy zamknąć wszystkie okna. Czy chcesz to zrobić "
                "teraz?"))
            return false;
        if (!zamknijOtwarteOkna())
            return false;
    }
    // Options that cannot be read again stay as they were loaded.
    if (auto opcje = options())
        if (Status read = opcje->wczytaj(); !read)
            NIEPOWODZENIE("Nie można wczytać opcji programu.\r\n" + read.message());

    // A company table kept on an SQL server holds one row per year: the
    // year's row is made when it is missing. The year is a bound value.
    if (XDLISSQLTABLE("FIRMA"))
        if (Status made = wierszRokuNaSerwerze(); !made) {
            NIEPOWODZENIE("Nie można dodać danych firmy roku " +
                          std::to_string(globals().integer("RokKsiegowy")) + ".\r\n" + made.message());
            return false;
        }
    // A year folder without its company table (the company-editor-only
    // start runs no database run) gets the table when the base opens it.
    if (Status registered = XDLREGISTERCREATELAZY("FIRMA"); !registered) {
        NIEPOWODZENIE("Nie można otworzyć zbioru FIRMA.\r\n" + registered.message());
        return false;
    }
    return OknoEdycji::init();
}

// ---------------------------------------------------------------- loading

void EdycjaFirmy::WypelnijPola()
{
    if (!lNowaFirma) {
        tablePool().select(WorkSpace);
        Table *t = tablePool().table();
        // The invoice-number pattern of a record that has none.
        if (t && !t->eof() && text::isBlank(storedText("FORMAT_FA")) && RECLOCK()) {
            const char *pattern =
                storedNumber("TYP_NUMER") == 0 ? "    NNNNN/RRRR/CCCCCCCCC" : " NNNNN/MM/RRRR/CCCCCCCCC";
            const Status set = t->set("FORMAT_FA", Value(pattern));
            RECUNLOCK();
            if (!set)
                throw RuntimeError(set.message());
        }
        lOdswiezDateRozpoczeciaDzialalnosci = false;

        auto setText = [this](int n, std::string_view field) {
            ustawTekst(n, text::trimRight(storedText(field)));
        };
        auto setBox = [this](int n, std::string_view field) {
            if (auto *b = pole<PoleZaznaczenia>(n))
                b->ustawDana(storedLogical(field));
        };
        auto setMask = [this](int n, std::string_view field) {
            if (auto *m = pole<PrzyciskMiesiecy>(n))
                m->ustawDana(std::string_view(storedText(field)));
        };

        setText(1, "NAZWASKR");
        setText(2, "NAZWAPELNA");
        pole<PoleNipu>(3)->ustawDana(text::trim(storedText("NIP")), text::trim(storedText("NIP_KOD")));
        const std::string legalForm = storedText("FORMA_PRAW");
        pole<PoleZwijane>(23)->ustawDana(Value(legalForm));
        if (legalForm == "P")
            pole<PoleZwijane>(27)->ustawDana(Value(storedText("RODZ_PODM")));
        pole<PoleMikrorachunku>(21)->ustawDana(text::trim(storedText("MIKRO_R")), storedText("NIP"));
        setText(4, "REGON");
        setText(232, "EORI");
        setText(5, "URZADSKARB");
        setBox(6, "WVAT");
        pole<PoleZaznaczenia>(224)->ustawDana(!text::isBlank(storedText("WVAT12")));
        setMask(225, "WVAT12");
        pole<PoleZaznaczenia>(227)->ustawDana(!text::isBlank(storedText("ZAWIESZONA")));
        showField(228, check(227));
        setMask(228, "ZAWIESZONA");
        pole<PoleStatusuPodatnika>(233)->ustawDana(Value(storedText("STATUS_POD")));
        setBox(218, "REJ_NVAT");
        setBox(231, "SME");
        zmianaVAT();
        setBox(7, "RYCZALT");
        pole<PoleZaznaczenia>(18)->ustawDana(!storedLogical("RYCZALT") && !storedLogical("BEZ_F_OPD") &&
                                             !storedLogical("KARTA_POD"));
        setBox(24, "KARTA_POD");
        setBox(25, "BEZ_F_OPD");
        setBox(226, "PNS2022");
        const std::pair<int, const char *> address[] = {
            {8, "KRAJ"},    {9, "WOJEWODZTW"}, {10, "POWIAT"},     {11, "GMINA"}, {12, "ULICA"},
            {13, "NRDOMU"}, {14, "NRLOKALU"},  {15, "MIEJSCOWOS"}, {16, "KOD"},   {17, "POCZTA"}};
        for (auto [n, field] : address)
            setText(n, field);
        auto *account = pole<PoleKontaBankowego>(19);
        account->ustawDana(text::trim(storedText("KONTO")));
        // The field keeps the currency its account was stored with.
        if (!text::isBlank(storedText("WALUTA")))
            account->cWaluta = text::trim(storedText("WALUTA"));
        pole<PoleKontaBankowego>(20)->ustawDana(text::trim(storedText("KONTO_VAT")));
        setText(28, "RODZAJ_DZ");
        pole<PoleDaty>(29)->ustawDana(storedDate("DATA_R_DZ"));
        setText(30, "TELEFON");
        for (int q = 1; q <= 4; ++q)
            setBox(30 + q, "VAT_KW" + std::to_string(q));
        if (Pole[132]) {
            for (int q = 1; q <= 4; ++q)
                setBox(131 + q, "VAT_UE_KW" + std::to_string(q));
        }
        for (int q = 1; q <= 4; ++q)
            setBox(38 + q, "RYCZ_KW" + std::to_string(q));
        const std::pair<int, const char *> contact[] = {
            {43, "EMAIL"},       {223, "EMAIL_US"}, {60, "MIEJSCE_DZ"}, {123, "ODDZIAL"},
            {125, "BDO"},        {22, "ILN"},       {26, "ENDPOINT"},   {127, "KRS"},
            {126, "ZEZWOLENIE"}, {139, "VAT7IMIE"}, {140, "VAT7NAZ"},   {141, "VAT7TEL"}};
        for (auto [n, field] : contact)
            setText(n, field);
        pole<PoleZaznaczenia>(154)->ustawDana(storedText("M_KAS").find('T') != std::string::npos);
        setMask(155, "M_KAS");
        pole<PoleZaznaczenia>(156)->ustawDana(storedText("M_KASR").find('T') != std::string::npos);
        setMask(157, "M_KASR");
        setBox(80, "M_KASS");
        setText(176, "PODZWO_F");
        pole<PoleZwijane>(187)->ustawDana(Value(storedNumber("PODZWO_T") + 1));
        setText(205, "ADRES_KOR");
        setBox(229, "RYCZALT_N");

        zmianaVAT();
        zmianaRyczaltu();
        zmianaPowrotuNaSkale();
        setBox(230, "KAS_PIT");
        // The form as loaded, after the rules above cleared what they do not
        // allow: opening and closing it untouched asks nothing.
        m_wczytane = wartosciFormularza();

        auto firma = company();
        if (firma && firma->formaPrawna() == "F" && codeOf(pole<PoleZwijane>(23)->pobierzDana()) == "F") {
            auto *owner =
                make<PrzyciskZIkona>(drawingArea(), Point{0, 0}, Size{100, 25}, "     Dane właściciela", 79);
            owner->activate = [](const EventParam &, const EventParam &, PrzyciskZIkona &) {
                PlanWlasciciela(false);
            };
            Przycisk.push_back(owner);
            organizujPrzyciski();
        }
    }
}

void EdycjaFirmy::setInputFocus()
{
    if (!lOdswiezDateRozpoczeciaDzialalnosci)
        return;
    const int previous = tablePool().current();
    lOdswiezDateRozpoczeciaDzialalnosci = false;
    if (OTWORZZBIOR("FIRMA") > 0) {
        if (auto *date = pole<PoleDaty>(29))
            date->ustawDana(storedDate("DATA_R_DZ"));
        ZAMKNIJZBIOR();
    }
    // That write was this workstation's own: the editor's next save takes
    // the record as it is now for the one it read.
    if (Table *t = WorkSpace > 0 && Rekord > 0 ? tablePool().table(WorkSpace) : nullptr;
        t && t->refresh().isOk() && t->goTo(static_cast<uint32_t>(Rekord)).isOk())
        zapamietajRekord();
    tablePool().select(previous);
}

// ---------------------------------------------------------------- change check

std::vector<std::pair<std::string, Value>> EdycjaFirmy::wartosciFormularza()
{
    // The book box is not stored on its own, but the change check reads it.
    std::vector<std::pair<std::string, Value>> values{{"RYCZALT", Value(check(7))},
                                                      {"(ksiega)", Value(check(18))}};
    wpiszPola([&values](std::string_view field, const Value &value) { values.emplace_back(field, value); });
    return values;
}

bool EdycjaFirmy::SaZmiany()
{
    tablePool().select(WorkSpace);
    // An entity type the form does not take over (a natural person's) would
    // be blanked by the save: the form counts as changed from the start.
    if (Pole[27] && !sameTrimmed(codeOf(pole<PoleZwijane>(27)->pobierzDana()), storedText("RODZ_PODM")))
        return true;
    // Otherwise what the form holds as it was loaded is no change, though
    // the load's rules left a field other than it is stored.
    if (!m_wczytane.empty()) {
        const auto values = wartosciFormularza();
        if (std::equal(values.begin(), values.end(), m_wczytane.begin(), m_wczytane.end(),
                       [](const auto &a, const auto &b) {
                           return a.first == b.first && equalExact(a.second, b.second);
                       }))
            return false;
    }
    auto textOf = [this](int n) {
        return n == 23 || n == 27 ? codeOf(pole<PoleZwijane>(n)->pobierzDana()) : tekst(n);
    };
    const std::pair<int, const char *> texts[] = {
        {1, "NAZWASKR"},    {2, "NAZWAPELNA"},   {3, "NIP"},         {4, "REGON"},      {232, "EORI"},
        {5, "URZADSKARB"},  {23, "FORMA_PRAW"},  {27, "RODZ_PODM"},  {43, "EMAIL"},     {223, "EMAIL_US"},
        {60, "MIEJSCE_DZ"}, {123, "ODDZIAL"},    {125, "BDO"},       {22, "ILN"},       {26, "ENDPOINT"},
        {127, "KRS"},       {126, "ZEZWOLENIE"}, {139, "VAT7IMIE"},  {140, "VAT7NAZ"},  {141, "VAT7TEL"},
        {8, "KRAJ"},        {9, "WOJEWODZTW"},   {10, "POWIAT"},     {11, "GMINA"},     {12, "ULICA"},
        {13, "NRDOMU"},     {14, "NRLOKALU"},    {15, "MIEJSCOWOS"}, {16, "KOD"},       {17, "POCZTA"},
        {28, "RODZAJ_DZ"},  {30, "TELEFON"},     {176, "PODZWO_F"},  {205, "ADRES_KOR"}};
    for (auto [n, field] : texts) {
        if (Pole[n] && !sameTrimmed(textOf(n), storedText(field)))
            return true;
    }
    if (!sameTrimmed(pole<PoleNipu>(3)->pobierzKod(), storedText("NIP_KOD")))
        return true;

    std::vector<std::pair<int, std::string>> boxes = {
        {6, "WVAT"},        {218, "REJ_NVAT"}, {7, "RYCZALT"},   {24, "KARTA_POD"}, {25, "BEZ_F_OPD"},
        {31, "VAT_KW1"},    {32, "VAT_KW2"},   {33, "VAT_KW3"},  {34, "VAT_KW4"},   {39, "RYCZ_KW1"},
        {40, "RYCZ_KW2"},   {41, "RYCZ_KW3"},  {42, "RYCZ_KW4"}, {80, "M_KASS"},    {226, "PNS2022"},
        {229, "RYCZALT_N"}, {230, "KAS_PIT"}};
    if (Pole[132]) {
        for (int q = 1; q <= 4; ++q)
            boxes.emplace_back(131 + q, "VAT_UE_KW" + std::to_string(q));
    }
    for (const auto &[n, field] : boxes) {
        if (Pole[n] && check(n) != storedLogical(field))
            return true;
    }
    if ((Pole[231] ? check(231) : false) != storedLogical("SME"))
        return true;
    if (codeOf(pole<PoleStatusuPodatnika>(233)->pobierzDana()) != storedText("STATUS_POD") &&
        !samePadded(codeOf(pole<PoleStatusuPodatnika>(233)->pobierzDana()), storedText("STATUS_POD")))
        return true;
    if (pole<PoleDaty>(29)->pobierzDana() != storedDate("DATA_R_DZ"))
        return true;
    if (!samePadded(pole<PoleMikrorachunku>(21)->pobierzDana(), storedText("MIKRO_R")))
        return true;

    auto mask = [this](int box, int picker) {
        return check(box) ? pole<PrzyciskMiesiecy>(picker)->PobierzDana("C", "T", "N") : std::string();
    };
    if (!samePadded(mask(224, 225), storedText("WVAT12")) ||
        !samePadded(mask(227, 228), storedText("ZAWIESZONA")))
        return true;
    if (!samePadded(pole<PrzyciskMiesiecy>(155)->PobierzDana("C", "T", "F"), storedText("M_KAS")) ||
        !samePadded(pole<PrzyciskMiesiecy>(157)->PobierzDana("C", "T", "F"), storedText("M_KASR")))
        return true;
    const bool book = !storedLogical("RYCZALT") && !storedLogical("BEZ_F_OPD") && !storedLogical("KARTA_POD");
    if (check(18) != book)
        return true;
    if (pole<PoleZwijane>(187)->position() != storedNumber("PODZWO_T") + 1)
        return true;
    // An account and its currency; an empty account has no currency.
    auto *account = pole<PoleKontaBankowego>(19);
    const std::string currency = text::isBlank(account->cKonto) ? std::string() : account->cWaluta;
    const std::string storedCurrency =
        text::isBlank(storedText("KONTO")) ? std::string() : storedText("WALUTA");
    if (!samePadded(account->cKonto, storedText("KONTO")) || !samePadded(currency, storedCurrency))
        return true;
    return !samePadded(pole<PoleKontaBankowego>(20)->cKonto, storedText("KONTO_VAT"));
}

// ---------------------------------------------------------------- validation

bool EdycjaFirmy::PolaWypelnione()
{
    if (pole<PoleTekstowe>(1)->brakWartosci()) {
        NieprawidlowePole("Pole nazwy skróconej firmy nie zostało wypełnione", 1);
        return false;
    }
    if (pole<PoleTekstowe>(2)->brakWartosci()) {
        NieprawidlowePole("Pole nazwy pełnej nie zostało wypełnione", 2);
        return false;
    }
    if (pole<PoleNipu>(3)->brakWartosci()) {
        NieprawidlowePole("Pole NIPu firmy nie zostało wypełnione", 3);
        return false;
    }
    auto refuse = [this](int n) {
        UstawZakladke("Informacje ogólne");
        Pole[n]->setFocus();
        return false;
    };
    auto *regon = pole<PoleRegonu>(4);
    if (regon->brakWartosci()) {
        if (!PYTANIE("Pole numeru REGON firmy nie zostało wypełnione. Czy chcesz mimo to kontynuować?"))
            return refuse(4);
    } else if (!regon->waliduj(true)) {
        return refuse(4);
    }
    // Every other number with rules of its own (the NIP's check digit, the
    // postcode, the account numbers) holds a right value or nothing, as in
    // the owner's editor; its check tells what is wrong.
    if (PoleSprawdzane *wrong = firstWrongField(Pole)) {
        focusField(wrong);
        return false;
    }
    if (pole<PoleUrzeduSkarbowego>(5)->brakWartosci() &&
        !PYTANIE("Pole urzędu skarbowego nie zostało wypełnione. Czy chcesz mimo to kontynuować?"))
        return refuse(5);
    return true;
}

// ---------------------------------------------------------------- saving

void EdycjaFirmy::wpiszPola(const std::function<void(std::string_view, const Value &)> &put)
{
    auto textOf = [this](int n) { return Value(tekst(n)); };
    auto boxOf = [this](int n) { return Value(check(n)); };
    auto *accountField = pole<PoleKontaBankowego>(19);
    if (Pole[226])
        put("PNS2022", boxOf(226));
    if (Pole[229])
        put("RYCZALT_N", boxOf(229));
    put("KARTA_POD", boxOf(24));
    put("BEZ_F_OPD", boxOf(25));
    // The record names its year: the partner editor finds the company's
    // row of its year by it.
    put("ROK", Value(globals().integer("RokKsiegowy")));
    put("NAZWASKR", textOf(1));
    put("NAZWAPELNA", textOf(2));
    put("NIP", textOf(3));
    put("NIP_KOD", Value(pole<PoleNipu>(3)->pobierzKod()));
    put("REGON", textOf(4));
    put("EORI", textOf(232));
    put("FORMA_PRAW", Value(codeOf(pole<PoleZwijane>(23)->pobierzDana())));
    put("RODZ_PODM", Value(codeOf(pole<PoleZwijane>(27)->pobierzDana())));
    put("URZADSKARB", textOf(5));
    put("WVAT", boxOf(6));
    put("WVAT12",
        Value(check(224) ? pole<PrzyciskMiesiecy>(225)->PobierzDana("C", "T", "N") : std::string()));
    put("ZAWIESZONA",
        Value(check(227) ? pole<PrzyciskMiesiecy>(228)->PobierzDana("C", "T", "N") : std::string()));
    put("STATUS_POD", Value(codeOf(pole<PoleStatusuPodatnika>(233)->pobierzDana())));
    put("REJ_NVAT", boxOf(218));
    put("SME", Value(Pole[231] ? check(231) : false));
    const std::pair<int, const char *> address[] = {
        {8, "KRAJ"},    {9, "WOJEWODZTW"}, {10, "POWIAT"},     {11, "GMINA"}, {12, "ULICA"},
        {13, "NRDOMU"}, {14, "NRLOKALU"},  {15, "MIEJSCOWOS"}, {16, "KOD"},   {17, "POCZTA"}};
    for (auto [n, field] : address)
        put(field, textOf(n));
    put("KONTO", Value(accountField->cKonto));
    put("WALUTA", Value(accountField->cWaluta));
    put("KONTO_VAT", Value(pole<PoleKontaBankowego>(20)->cKonto));
    put("MIKRO_R", textOf(21));
    put("RODZAJ_DZ", textOf(28));
    put("DATA_R_DZ", Value(pole<PoleDaty>(29)->pobierzDana()));
    put("TELEFON", textOf(30));
    for (int q = 1; q <= 4; ++q)
        put("VAT_KW" + std::to_string(q), boxOf(30 + q));
    for (int q = 1; q <= 4; ++q)
        put("RYCZ_KW" + std::to_string(q), boxOf(38 + q));
    const std::pair<int, const char *> contact[] = {{43, "EMAIL"},     {223, "EMAIL_US"}, {60, "MIEJSCE_DZ"},
                                                    {123, "ODDZIAL"},  {125, "BDO"},      {22, "ILN"},
                                                    {26, "ENDPOINT"},  {127, "KRS"},      {126, "ZEZWOLENIE"},
                                                    {139, "VAT7IMIE"}, {140, "VAT7NAZ"},  {141, "VAT7TEL"}};
    for (auto [n, field] : contact)
        put(field, textOf(n));
    put("M_KAS", Value(pole<PrzyciskMiesiecy>(155)->PobierzDana("C", "T", "F")));
    put("M_KASR", Value(pole<PrzyciskMiesiecy>(157)->PobierzDana("C", "T", "F")));
    put("M_KASS", boxOf(80));
    put("PODZWO_F", textOf(176));
    put("PODZWO_T", Value(std::max(0, pole<PoleZwijane>(187)->position() - 1)));
    put("ADRES_KOR", textOf(205));
    if (Pole[132]) {
        for (int q = 1; q <= 4; ++q)
            put("VAT_UE_KW" + std::to_string(q), boxOf(131 + q));
    }
    if (Pole[230])
        put("KAS_PIT", boxOf(230));
}

bool EdycjaFirmy::ZapiszZmiany()
{
    // The office summary is recorded whatever becomes of the save.
    struct OfficeSummary {
        ~OfficeSummary() { Biuro::zachowajInformacje(); }
    } officeSummary;

    tablePool().select(WorkSpace);
    Table *t = tablePool().table();
    if (!t)
        return false;
    if (!t->goTop().isOk())
        return false;
    if (t->eof() && !RECAPPEND(true))
        return false;

    const std::string office = text::trim(tekst(5));
    bool officeChanged = !text::equalExact(office, text::trim(storedText("URZADSKARB")));
    if (officeChanged) {
        officeChanged = false;
        const Status read = walkNamedTable("WSPOLNIK", [&](const Table &) {
            if (!text::isBlank(storedText("PESEL")) &&
                !text::equalExact(text::trim(storedText("URZADSKARB")), office))
                officeChanged = true;
        });
        tablePool().select(WorkSpace);
        if (!read)
            throw RuntimeError("Nie można odczytać danych właścicieli: " + read.message());
    }

    // A record another user holds is not saved: the base tells the user why
    // and keeps the input in the window.
    zablokujRekord(*t);
    // The lock read the record again: what another workstation saved since
    // the editor read it is not written over. Only the fields this save
    // writes are compared: a change to the others (the default issuer, set
    // from its own list) stays as it is stored.
    if (Rekord > 0 && t->recno() == static_cast<uint32_t>(Rekord)) {
        std::vector<std::string> written{"RYCZALT"};
        wpiszPola([&written](std::string_view field, const Value &) { written.emplace_back(field); });
        try {
            sprawdzOdczytanyRekord(*t, written);
        } catch (...) {
            RECUNLOCK();
            throw;
        }
    }

    auto *accountField = pole<PoleKontaBankowego>(19);
    const std::string previousAccount = text::trim(storedText("KONTO"));
    const bool accountChanged = !text::equalExact(previousAccount, text::trim(accountField->cKonto));

    const bool flatRate = check(7);
    if (lNowaFirma) {
        setOrThrow(*t, "RYCZALT", Value(flatRate));
    } else if (storedLogical("RYCZALT") != flatRate) {
        ZmianaFormyOpodatkowania change(flatRate);
        tablePool().select(WorkSpace);
    }

    Status status;
    auto put = [&](std::string_view field, const Value &value) {
        if (status)
            status = t->set(field, value);
    };
    wpiszPola(put);
    if (status)
        status = t->flush();
    if (status)
        zapamietajRekord();

    const std::string newAccount = text::trim(accountField->cKonto);
    RECUNLOCK();
    if (!status)
        throw RuntimeError(status.message());
    // The company's new data show in the main window's title below.
    syncWhatWasSaved();
    if (bPoZapisie) {
        if (Status done = bPoZapisie(); !done)
            throw RuntimeError(done.message());
    }

    if (auto opcje = options()) {
        if (Status saved = opcje->zapisz(); !saved)
            NIEPOWODZENIE("Nie można zapisać opcji programu: " + saved.message());
    }
    WYBIERZTAFIRME();

    // The settlements library carries the account into contractors and
    // documents, when the program has it.
    if (auto accounts = publicNames().classObject("EDYCJAKONTABANKOWEGO");
        accountChanged && accounts && accounts->respondsTo("SprawdzIZmienWKontrahentachIDokumentach")) {
        const int area = tablePool().current();
        accounts->send("SprawdzIZmienWKontrahentachIDokumentach",
                       {Value(previousAccount), Value(newAccount)});
        tablePool().select(area);
    }

    auto firma = company();
    if (officeChanged && firma && firma->formaPrawna() == "F" &&
        PYTANIE(
            "Zmieniono urząd skarbowy. Czy chcesz zmienić urząd skarbowy również w danych właściciela?")) {
        const int area = tablePool().current();
        const Status copied = walkNamedTable("WSPOLNIK", [&](Table &owners) -> Status {
            if (!RECLOCK())
                return Status::busy("dane właściciela są zablokowane przez inne stanowisko");
            Status written = owners.set("URZADSKARB", Value(office));
            if (written)
                written = owners.flush();
            RECUNLOCK();
            return written;
        });
        tablePool().select(area);
        if (!copied)
            NIEPOWODZENIE("Nie zmieniono urzędu skarbowego w danych właściciela: " + copied.message());
        WYBIERZTAFIRME();
    }
    return true;
}

// ---------------------------------------------------------------- public registers

void EdycjaFirmy::szybkiStart()
{
    auto dialog = gui().open<OknoModalne>(Size{300, 80}, "Tworzenie nowej firmy");
    if (!dialog)
        return;
    Widget *area = dialog->drawingArea();
    make<Napis>(area, Point{10, 45}, "NIP");
    auto *nip = make<PoleNipu>(area, Point{90, 45});
    nip->create(35);
    nip->rejestrKontrahentow([this](const ObjectRef &entry) { wypelnijZRejestruKontrahentow(entry); },
                             {Value(kRejestrRegon)});
    const int width = dialog->currentSize().width;
    const int x = (width - 210) / 2;
    auto *ok = make<PrzyciskZIkona>(area, Point{x, 10}, Size{100, 25}, "OK", 9);
    auto *skip = make<PrzyciskZIkona>(area, Point{x + 110, 10}, Size{100, 25}, "Pomiń", 78);
    Window *window = dialog.get();
    ok->activate = [this, nip, window](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        // A number that is no NIP is told so, as the company form tells it,
        // and not looked up in the registers.
        if (!nip->waliduj())
            return;
        if (nip->pobierzZRejestruKontrahentow()) {
            sprawdzWVat(nip->pobierzDana());
            window->destroy();
        }
    };
    skip->activate = [window](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        window->destroy();
    };
    dialog->show();
    nip->setFocus();
    EVENTLOOP(*dialog);
}

void EdycjaFirmy::wypelnijZRejestruKontrahentow(const ObjectRef &entry)
{
    if (!entry)
        return;
    auto member = [&entry](const char *name) {
        Value v = entry->get(name);
        return v.isText() ? v.asText() : std::string();
    };
    auto given = [](const std::string &s) { return !text::isBlank(s); };
    auto *shortName = pole<PoleTekstowe>(1);
    if (const std::string name = member("nazwa"); given(name)) {
        if (shortName->brakWartosci())
            shortName->ustawDana(text::left(member("nazwaSkrocona"), shortName->bufferLength()));
        ustawTekst(2, name);
    }
    if (const std::string number = member("NIP"); given(number)) {
        auto *nip = pole<PoleNipu>(3);
        nip->ustawDana(number, nip->pobierzKod());
        pole<PoleMikrorachunku>(21)->ustawDana(std::string(), nip->pobierzDana());
    }
    if (const std::string regon = member("Regon"); given(regon))
        ustawTekst(4, regon);
    if (std::string a = member("Adres"); given(a)) {
        if (text::lower(text::left(a, 3)) == "ul.")
            a = text::trim(text::substr(a, 4));
        if (auto slash = a.rfind('/'); slash != std::string::npos) {
            ustawTekst(14, a.substr(slash + 1));
            a = a.substr(0, slash);
        } else {
            ustawTekst(14, std::string());
        }
        auto blank = a.rfind(' ');
        if (blank != std::string::npos && blank + 1 < a.size() && a[blank + 1] >= '0' &&
            a[blank + 1] <= '9') {
            ustawTekst(13, a.substr(blank + 1));
            a = text::trim(a.substr(0, blank));
        } else {
            ustawTekst(13, std::string());
        }
        ustawTekst(12, a);
    }
    if (const std::string postcode = member("KodPocztowy"); given(postcode)) {
        ustawTekst(16, postcode);
        if (auto *office = pole<PoleUrzeduSkarbowego>(5))
            pole<PoleKodu>(16)->aktualizujUrzadSkarbowy(*office);
    }
    if (const std::string place = member("Miejscowosc"); given(place)) {
        ustawTekst(15, place);
        ustawTekst(17, place);
    }
    const std::pair<int, const char *> region[] = {
        {8, "Kraj"}, {9, "Wojewodztwo"}, {10, "Powiat"}, {11, "Gmina"}};
    for (auto [n, name] : region) {
        if (const std::string value = member(name); given(value))
            ustawTekst(n, value);
    }
    pole<PoleDaty>(29)->ustawDana(Date());
    if (const std::string start = member("DataRozpoczeciaDzialalnosci"); given(start))
        pole<PoleDaty>(29)->ustawDana(parseRegisterDate(start));
    if (const std::string email = member("Email"); given(email) && text::isBlank(tekst(43)))
        ustawTekst(43, email);
    if (const std::string phone = member("Telefon"); given(phone) && text::isBlank(tekst(30)))
        ustawTekst(30, phone);
    if (const std::string form = member("formaPrawna"); given(form))
        pole<PoleZwijane>(23)->ustawDana(Value(form));
}

void EdycjaFirmy::sprawdzWVat(const std::string &cNIP)
{
    auto confirms = [](const std::optional<OdpowiedzRejestru> &answer) {
        return answer && text::isBlank(answer->Blad) && hasValue(answer->VatCzynny);
    };
    if (auto national = rejestryPubliczne().statusVat) {
        national->cicheFaileTechniczne(true);
        if (confirms(national->pobierz(cNIP))) {
            setCheck(6, true);
            zmianaVAT();
        }
    }
    if (auto vies = rejestryPubliczne().vies) {
        vies->cicheFaileTechniczne(true);
        if (confirms(vies->pobierz(cNIP, "PL"))) {
            auto *nip = pole<PoleNipu>(3);
            if (text::isBlank(nip->pobierzKod())) {
                nip->ustawDana(nip->pobierzDana(), "PL");
                pole<PoleMikrorachunku>(21)->ustawDana(std::string(), nip->pobierzDana());
            }
            zmianaVAT();
        }
    }
}

// ---------------------------------------------------------------- public names

void registerCompanyPublicNames(PublicNames &names)
{
    EdycjaFirmy::initClass();
    zainstalujWyszukiwanieWRejestrach();
    names.addClass("EDYCJAFIRMY", [](const Args &args) -> ObjectRef {
        std::string title = !args.empty() && args[0].isText() ? args[0].asText() : EdycjaFirmy::kDefaultTitle;
        std::optional<long> mode;
        if (args.size() > 2 && args[2].isNumber())
            mode = static_cast<long>(args[2].asNumber().toInteger());
        auto editor = EdycjaFirmy::otworz(title, mode);
        return editor ? std::make_shared<WindowObject>(editor) : nullptr;
    });
    names.addClass("PLANOSOBUPRAWNIONYCHDOWYSTAWIANIAFAKTUR", [](const Args &) -> ObjectRef {
        auto list = gui().open<PlanOsobUprawnionychDoWystawianiaFaktur>(nullptr);
        return list ? std::make_shared<WindowObject>(list) : nullptr;
    });
    names.addClass("EDYCJAOSOBYUPRAWNIONEJDOWYSTAWIANIAFAKTUR",
                   openRecordEditor<EdycjaOsobyUprawnionejDoWystawianiaFaktur>);
    addField<PoleStatusuPodatnika>(names, "POLESTATUSUPODATNIKA", {200, 20});
    names.addClass("ZMIANAFORMYOPODATKOWANIA", [](const Args &args) -> ObjectRef {
        return std::make_shared<ZmianaFormyOpodatkowania>(!args.empty() && args[0].isLogical() &&
                                                          args[0].asLogical());
    });
}

} // namespace zv
