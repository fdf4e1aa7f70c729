#include "platform/libs/payroll/ZUSWspolnika.h"

#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/figures/ContributionFigures.h"
#include "platform/libs/payroll/StawkiZUS.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/services/XmlDocument.h"

#include <algorithm>

namespace zv {
namespace {

namespace k = kolumnaZUS;

Decimal num(const Array &row, int column)
{
    const std::size_t i = static_cast<std::size_t>(column - 1);
    return i < row.size() && row[i].isNumber() ? row[i].asNumber() : Decimal(0);
}

std::string txt(const Array &row, int column)
{
    const std::size_t i = static_cast<std::size_t>(column - 1);
    return i < row.size() && row[i].isText() ? row[i].asText() : std::string();
}

bool logical(const Array &row, int column)
{
    const std::size_t i = static_cast<std::size_t>(column - 1);
    return i < row.size() && row[i].isLogical() && row[i].asLogical();
}

void put(Array &row, int column, Value value)
{
    row[static_cast<std::size_t>(column - 1)] = std::move(value);
}

Value money(const Decimal &d)
{
    return Value(d.rounded(2));
}

Array pustyWiersz(int month)
{
    Array row(static_cast<std::size_t>(k::kLiczba));
    put(row, k::kMiesiac, Value(month));
    for (int c :
         {k::kPodstawaSpoleczna, k::kEmerytalna, k::kRentowa, k::kChorobowa, k::kWypadkowa, k::kFunduszPracy,
          k::kSpoleczne, k::kPodstawaZdrowotna, k::kDochod, k::kZdrowotna, k::kZdrowotnaOdliczana})
        put(row, c, money(Decimal(0)));
    put(row, k::kZdrowotneLicz, Value(ZUSWSPOLNIKA::kZdrowotneAutomatycznie));
    put(row, k::kUbezpieczenieChorobowe, Value(false));
    put(row, k::kWariant, Value(std::string(" ")));
    return row;
}

// A well-formed copy of row `month` of `months` (missing or short rows padded).
Array wiersz(const ArrayRef &months, int month)
{
    Array row = pustyWiersz(month);
    if (!months || static_cast<std::size_t>(month) > months->size())
        return row;
    const Value &given = (*months)[static_cast<std::size_t>(month - 1)];
    if (!given.isArray())
        return row;
    const Array &src = given.asArray();
    for (std::size_t i = 1; i < row.size() && i < src.size(); ++i) {
        if (src[i].kind() == row[i].kind())
            row[i] = src[i];
    }
    return row;
}

// A number held as text in the XML.
Decimal parseMoney(const std::optional<std::string> &text)
{
    if (!text)
        return Decimal(0);
    auto d = Decimal::parse(*text);
    return d ? *d : Decimal(0);
}

// Birth date and sex from a PESEL; nothing for a number that is not one.
struct Osoba {
    Date urodzony;
    bool mezczyzna = false;
};
std::optional<Osoba> zPESEL(const std::string &pesel)
{
    if (pesel.size() != 11 ||
        !std::all_of(pesel.begin(), pesel.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    auto n = [&pesel](std::size_t i) { return pesel[i] - '0'; };
    int yy = n(0) * 10 + n(1);
    int mm = n(2) * 10 + n(3);
    const int dd = n(4) * 10 + n(5);
    int century = 1900;
    if (mm > 80) {
        century = 1800, mm -= 80;
    } else if (mm > 60) {
        century = 2200, mm -= 60;
    } else if (mm > 40) {
        century = 2100, mm -= 40;
    } else if (mm > 20) {
        century = 2000, mm -= 20;
    }
    if (!Date::isValid(century + yy, mm, dd))
        return std::nullopt;
    return Osoba{Date::fromYmd(century + yy, mm, dd), n(9) % 2 == 1};
}

// Whether the Labour Fund is not due in `month` because of the person's age:
// women from the month after their 55th birthday, men after their 60th.
bool zwolnionyZFPzWieku(const std::string &pesel, int year, int month)
{
    const auto osoba = zPESEL(pesel);
    if (!osoba)
        return false;
    const int age = osoba->mezczyzna ? 60 : 55;
    const Date reached = osoba->urodzony.addMonths(12 * age);
    return Date::fromYmd(year, month, 1) > reached.lastDayOfMonth();
}

// Days of `month` of being insured: from the business start (an empty
// date: the whole month) and outside the exemption periods.
int dniUbezpieczenia(const Array &periods, Date start, int year, int month)
{
    const Date first = Date::fromYmd(year, month, 1);
    const Date last = first.lastDayOfMonth();
    std::vector<bool> insured(static_cast<std::size_t>(last.day()), true);
    for (Date day = first; !start.isEmpty() && !day.isEmpty() && day <= last && day < start;
         day = day.addDays(1))
        insured[static_cast<std::size_t>(day.day() - 1)] = false;
    for (const Value &p : periods) {
        if (!p.isArray())
            continue;
        const Array &row = p.asArray();
        if (row.size() < 3 || !row[1].isDate() || !row[2].isDate())
            continue;
        Date from = std::max(row[1].asDate(), first);
        Date to = std::min(row[2].asDate(), last);
        for (Date day = from; !day.isEmpty() && day <= to; day = day.addDays(1))
            insured[static_cast<std::size_t>(day.day() - 1)] = false;
    }
    return static_cast<int>(std::count(insured.begin(), insured.end(), true));
}

// The base of a month insured for `days` of its `daysInMonth`: the whole
// base for a whole month, otherwise one thirtieth for every insured day.
Decimal czescPodstawy(const Decimal &base, int days, int daysInMonth)
{
    if (days >= daysInMonth)
        return base;
    if (days <= 0)
        return Decimal(0);
    return (base * Decimal(days) / Decimal(30)).rounded(2);
}

bool firmaLogiczna(std::string_view member)
{
    const Value *v = globals().find("oFirma");
    if (!v || !v->isObject() || !v->asObject())
        return false;
    try {
        const Value m = v->asObject()->get(member);
        return m.isLogical() && m.asLogical();
    } catch (const RuntimeError &) {
        return false;
    }
}

// The flat-rate health variant for a previous year's revenue: the tiers of
// the year's published figures (up to 60 000 zł, up to 300 000 zł, above).
int wariantRyczaltu(int year, const Decimal &revenue)
{
    return ZUSWSPOLNIKA::kZdrowotneRyczalt1 + figures::flatRateHealthTier(year, revenue);
}

// The previous year's revenue of the current record when its flat-rate
// health contribution is based on it.
std::optional<Decimal> przychodZRekordu(const Table &table)
{
    const int based = table.fieldIndex("DRA_NPPZR");
    const int revenue = table.fieldIndex("DRA_PPR");
    if (based < 0 || revenue < 0 || !table.getLogical(based))
        return std::nullopt;
    return table.getNumber(revenue);
}

// The same from the stored record of a person's year.
std::optional<Decimal> przychodZapisany(const std::string &pesel, int year)
{
    if (text::isBlank(pesel) ||
        !XQL("FROM WSPOLNIK WHERE ROK={1} AND PESEL={2}", {Value(year), Value(pesel)}))
        return std::nullopt;
    const Table *table = tablePool().table();
    const std::optional<Decimal> revenue = table && !table->eof() ? przychodZRekordu(*table) : std::nullopt;
    XQLCLOSE();
    return revenue;
}

} // namespace

std::string Mapowanie::opis(int value, const MapaWartosci &mapa)
{
    for (const auto &[v, text] : mapa) {
        if (v == value)
            return text;
    }
    return {};
}

const MapaWartosci &ZUSWSPOLNIKA::MapaZdrowotneLicz()
{
    static const MapaWartosci k = {
        {kZdrowotneAutomatycznie, "Automatycznie"},
        {kZdrowotneSkala, "Skala podatkowa"},
        {kZdrowotneLiniowy, "Podatek liniowy"},
        {kZdrowotneRyczalt1, "Ryczałt - przychód do 60 000 zł"},
        {kZdrowotneRyczalt2, "Ryczałt - przychód do 300 000 zł"},
        {kZdrowotneRyczalt3, "Ryczałt - przychód powyżej 300 000 zł"},
        {kZdrowotneKarta, "Karta podatkowa"},
        {kZdrowotneBrak, "Brak składki"},
    };
    return k;
}

ZUSWSPOLNIKA::ZUSWSPOLNIKA() : m_months(pustaTabela()) {}

ArrayRef ZUSWSPOLNIKA::pustaTabela()
{
    auto months = std::make_shared<Array>();
    for (int m = 1; m <= 12; ++m)
        months->push_back(Value(pustyWiersz(m)));
    return months;
}

int ZUSWSPOLNIKA::rok() const
{
    if (nRok > 0)
        return nRok;
    if (const Value *v = globals().find("RokKsiegowy"); v && v->isNumber())
        return static_cast<int>(v->asNumber().toInteger());
    return today().year();
}

void ZUSWSPOLNIKA::fromArray(const ArrayRef &months)
{
    auto copy = std::make_shared<Array>();
    for (int m = 1; m <= 12; ++m)
        copy->push_back(Value(wiersz(months, m)));
    m_months = std::move(copy);
}

ArrayRef ZUSWSPOLNIKA::toArray() const
{
    auto copy = std::make_shared<Array>();
    for (int m = 1; m <= 12; ++m)
        copy->push_back(Value(wiersz(m_months, m)));
    return copy;
}

bool ZUSWSPOLNIKA::fromDB()
{
    Table *table = tablePool().table();
    if (!table || table->eof())
        return false;
    auto text = [table](const char *field) {
        const int f = table->fieldIndex(field);
        return f >= 0 ? text::trim(table->getText(f)) : std::string();
    };
    cNazwisko = text("NAZWISKO");
    cPESEL = text("PESEL");
    cKodTytuluUbezpieczen = text("KOD_T_UB");
    if (int f = table->fieldIndex("PIT5L"); f >= 0)
        nPIT5L = static_cast<int>(table->getNumber(f).toInteger());
    nRok = rok();
    const std::optional<Decimal> revenue = przychodZRekordu(*table);
    przychodPoprzedniegoRoku = [revenue] { return revenue; };
    const int memo = table->fieldIndex("ZUS_WSP");
    if (memo < 0)
        return fromXML({});
    auto xml = table->getMemo(memo);
    return xml ? fromXML(*xml) : fromXML({});
}

std::string ZUSWSPOLNIKA::toXML() const
{
    XmlDocument doc;
    XmlElement root = doc.addElement("ZUSWspolnika");
    root.setAttribute("rok", std::to_string(rok()));
    for (int m = 1; m <= 12; ++m) {
        const Array row = wiersz(m_months, m);
        XmlElement e = root.addElement("Miesiac");
        e.setAttribute("nr", std::to_string(m));
        e.setAttribute("wariant", txt(row, k::kWariant));
        e.setAttribute("chorobowe", logical(row, k::kUbezpieczenieChorobowe) ? "T" : "N");
        e.setAttribute("podstawa", num(row, k::kPodstawaSpoleczna).toString(2));
        e.setAttribute("emerytalna", num(row, k::kEmerytalna).toString(2));
        e.setAttribute("rentowa", num(row, k::kRentowa).toString(2));
        e.setAttribute("chorobowa", num(row, k::kChorobowa).toString(2));
        e.setAttribute("wypadkowa", num(row, k::kWypadkowa).toString(2));
        e.setAttribute("funduszPracy", num(row, k::kFunduszPracy).toString(2));
        e.setAttribute("dochod", num(row, k::kDochod).toString(2));
        e.setAttribute("zdrowotneLicz", std::to_string(num(row, k::kZdrowotneLicz).toInteger()));
        e.setAttribute("podstawaZdrowotna", num(row, k::kPodstawaZdrowotna).toString(2));
        e.setAttribute("zdrowotna", num(row, k::kZdrowotna).toString(2));
        e.setAttribute("zdrowotnaOdliczana", num(row, k::kZdrowotnaOdliczana).toString(2));
    }
    return doc.toText();
}

bool ZUSWSPOLNIKA::fromXML(const std::string &xml)
{
    m_months = pustaTabela();
    if (text::isBlank(xml))
        return true;
    auto doc = XmlDocument::loadText(xml);
    if (!doc || doc->root().name() != "ZUSWspolnika")
        return false;
    if (auto year = doc->root().attribute("rok")) {
        if (int y = std::atoi(year->c_str()); y > 0)
            nRok = y;
    }
    for (const XmlElement &e : doc->root().children("Miesiac")) {
        const int m = std::atoi(e.attribute("nr").value_or("0").c_str());
        if (m < 1 || m > 12)
            continue;
        Array row = pustyWiersz(m);
        put(row, k::kWariant, Value(e.attribute("wariant").value_or(" ")));
        put(row, k::kUbezpieczenieChorobowe, Value(e.attribute("chorobowe").value_or("N") == "T"));
        put(row, k::kPodstawaSpoleczna, money(parseMoney(e.attribute("podstawa"))));
        put(row, k::kEmerytalna, money(parseMoney(e.attribute("emerytalna"))));
        put(row, k::kRentowa, money(parseMoney(e.attribute("rentowa"))));
        put(row, k::kChorobowa, money(parseMoney(e.attribute("chorobowa"))));
        put(row, k::kWypadkowa, money(parseMoney(e.attribute("wypadkowa"))));
        put(row, k::kFunduszPracy, money(parseMoney(e.attribute("funduszPracy"))));
        put(row, k::kSpoleczne,
            money(num(row, k::kEmerytalna) + num(row, k::kRentowa) + num(row, k::kChorobowa) +
                  num(row, k::kWypadkowa)));
        put(row, k::kDochod, money(parseMoney(e.attribute("dochod"))));
        put(row, k::kZdrowotneLicz, Value(std::atoi(e.attribute("zdrowotneLicz").value_or("0").c_str())));
        put(row, k::kPodstawaZdrowotna, money(parseMoney(e.attribute("podstawaZdrowotna"))));
        put(row, k::kZdrowotna, money(parseMoney(e.attribute("zdrowotna"))));
        put(row, k::kZdrowotnaOdliczana, money(parseMoney(e.attribute("zdrowotnaOdliczana"))));
        (*m_months)[static_cast<std::size_t>(m - 1)] = Value(std::move(row));
    }
    return true;
}

ArrayRef ZUSWSPOLNIKA::oblicz(const ArrayRef &months) const
{
    const int year = rok();
    const std::string holiday = wakacjeZUS ? wakacjeZUS() : std::string();
    const std::string holidaySickness =
        wakacjeZUSzwolnienieZchorobowego ? wakacjeZUSzwolnienieZchorobowego() : std::string();
    const Array periods = okresyZwolnienia ? okresyZwolnienia() : Array();
    const Date start = dataRozpoczeciaDzialalnosci ? dataRozpoczeciaDzialalnosci() : Date();
    const bool keepHealth = nieObliczajZdrowotnego && nieObliczajZdrowotnego();
    const int tax = pit5L ? pit5L() : nPIT5L;
    // Read once, and only when a flat-rate month is worked out automatically.
    std::optional<std::optional<Decimal>> previousRevenue;
    auto flatRate = [&]() {
        if (!previousRevenue)
            previousRevenue =
                przychodPoprzedniegoRoku ? przychodPoprzedniegoRoku() : przychodZapisany(cPESEL, year);
        return *previousRevenue ? wariantRyczaltu(year, **previousRevenue) : kZdrowotneRyczalt1;
    };

    auto result = std::make_shared<Array>();
    for (int m = 1; m <= 12; ++m) {
        Array row = wiersz(months, m);
        const auto p = zus::parametry(year, m);
        const auto h = zus::parametryZdrowotne(year, m);
        if (!p || !h) {
            result->push_back(Value(std::move(row)));
            continue;
        }
        const int daysInMonth = Date::daysInMonth(year, m);
        // Days of the month with the business running.
        int activeDays = daysInMonth;
        if (!start.isEmpty()) {
            if (start.year() > year || (start.year() == year && start.month() > m))
                activeDays = 0;
            else if (start.year() == year && start.month() == m)
                activeDays = daysInMonth - start.day() + 1;
        }
        const std::string variant = txt(row, k::kWariant);
        const Decimal declared = num(row, k::kPodstawaSpoleczna);
        // A month not insured throughout (business started in it, exemption
        // periods) has a thirtieth of the base for every insured day.
        const Decimal base = czescPodstawy(declared, dniUbezpieczenia(periods, start, year, m), daysInMonth);
        const bool onHoliday = holiday.size() >= static_cast<std::size_t>(m) && holiday[m - 1] == 'T';
        const bool sicknessOnHoliday =
            holidaySickness.size() >= static_cast<std::size_t>(m) && holidaySickness[m - 1] == 'N';
        const bool insured = variant != " " && variant != "" && variant != "U";

        Decimal emerytalna, rentowa, chorobowa, wypadkowa, fp;
        if (insured && !onHoliday) {
            emerytalna = zus::skladka(base, p->stawki.emerytalna);
            rentowa = zus::skladka(base, p->stawki.rentowa);
            wypadkowa = zus::skladka(base, p->stawki.wypadkowa);
            if (declared >= p->minimalneWynagrodzenie && !zwolnionyZFPzWieku(cPESEL, year, m))
                fp = zus::skladka(base, p->stawki.funduszPracy);
        }
        if (insured && logical(row, k::kUbezpieczenieChorobowe) && (!onHoliday || sicknessOnHoliday))
            chorobowa = zus::skladka(base, p->stawki.chorobowa);
        put(row, k::kEmerytalna, money(emerytalna));
        put(row, k::kRentowa, money(rentowa));
        put(row, k::kChorobowa, money(chorobowa));
        put(row, k::kWypadkowa, money(wypadkowa));
        put(row, k::kFunduszPracy, money(fp));
        put(row, k::kSpoleczne, money(emerytalna + rentowa + chorobowa + wypadkowa));

        if (!keepHealth) {
            int kind = static_cast<int>(num(row, k::kZdrowotneLicz).toInteger());
            if (activeDays == 0)
                kind = kZdrowotneBrak;
            if (kind == kZdrowotneAutomatycznie) {
                if (firmaLogiczna("kartaPodatkowa"))
                    kind = kZdrowotneKarta;
                else if (firmaLogiczna("ryczalt"))
                    kind = flatRate();
                else
                    kind = tax == 2 ? kZdrowotneLiniowy : kZdrowotneSkala;
            }
            Decimal healthBase, health, deducted;
            if (kind != kZdrowotneBrak && !h->podstawaStala.isZero()) {
                // Up to 2021: one fixed base whatever the tax form.
                healthBase = h->podstawaStala;
                health = zus::skladka(healthBase, h->stawka);
                deducted = zus::skladka(healthBase, h->stawkaOdliczana);
            } else if (kind != kZdrowotneBrak) {
                const Decimal income = std::max(num(row, k::kDochod), Decimal(0));
                switch (kind) {
                case kZdrowotneLiniowy: {
                    const Decimal minimum = zus::skladka(h->podstawaMinimalna, h->stawka);
                    const Decimal fromIncome = zus::skladka(income, h->stawkaLiniowa);
                    healthBase = fromIncome >= minimum ? income : h->podstawaMinimalna;
                    health = std::max(fromIncome, minimum);
                    break;
                }
                case kZdrowotneRyczalt1:
                case kZdrowotneRyczalt2:
                case kZdrowotneRyczalt3: {
                    const Decimal share =
                        figures::flatRateHealthShare(year, kind - kZdrowotneRyczalt1).value_or(Decimal());
                    healthBase = (h->przecietneWynagrodzenie * share).rounded(2);
                    health = zus::skladka(healthBase, h->stawka);
                    break;
                }
                case kZdrowotneKarta:
                    healthBase = h->podstawaKarty;
                    health = zus::skladka(healthBase, h->stawka);
                    break;
                default: // the tax scale
                    healthBase = std::max(income, h->podstawaMinimalna);
                    health = zus::skladka(healthBase, h->stawka);
                    break;
                }
            }
            put(row, k::kPodstawaZdrowotna, money(healthBase));
            put(row, k::kZdrowotna, money(health));
            put(row, k::kZdrowotnaOdliczana, money(deducted));
        }
        result->push_back(Value(std::move(row)));
    }
    return result;
}

Value ZUSWSPOLNIKA::wypelnijPodstawePelna(const ArrayRef &months, int startMonth, const std::string &variant,
                                          bool sickness, bool health, Date, Date businessStart,
                                          const std::string &suspension, const std::string &) const
{
    const int year = rok();
    if (startMonth < 1 || startMonth > 12 || !zus::parametry(year, startMonth))
        return {};
    // The relief at start lasts six full calendar months after the business
    // starts (a start after the 1st adds the rest of its month); without a
    // start date it runs from the chosen month. The preferential base
    // follows it for 24 months, the usual base after that.
    const auto numer = [](int y, int m) { return y * 12 + m - 1; };
    int reliefEnd = 0;
    if (variant == "U")
        reliefEnd = businessStart.isEmpty() ? numer(year, startMonth) + 5
                                            : numer(businessStart.year(), businessStart.month()) +
                                                  (businessStart.day() == 1 ? 5 : 6);
    auto result = std::make_shared<Array>();
    for (int m = 1; m <= 12; ++m) {
        Array row = wiersz(months, m);
        if (m >= startMonth) {
            const auto p = zus::parametry(year, m);
            const bool afterRelief = variant == "U" && numer(year, m) > reliefEnd;
            const std::string monthVariant =
                !afterRelief ? variant
                             : (numer(year, m) <= reliefEnd + 24 ? std::string("P") : std::string("S"));
            Decimal base;
            if (monthVariant == "S" || monthVariant == "W")
                base = p->podstawaPelna;
            else if (monthVariant == "P" || monthVariant == "M" || monthVariant == "M+")
                base = p->podstawaPreferencyjna;
            const bool suspended =
                suspension.size() >= static_cast<std::size_t>(m) && suspension[m - 1] == 'T';
            const bool beforeStart =
                !businessStart.isEmpty() &&
                (businessStart.year() > year || (businessStart.year() == year && businessStart.month() > m));
            if (suspended || beforeStart) {
                put(row, k::kWariant, Value(std::string(" ")));
                put(row, k::kPodstawaSpoleczna, money(Decimal(0)));
                put(row, k::kUbezpieczenieChorobowe, Value(false));
                put(row, k::kZdrowotneLicz, Value(kZdrowotneBrak));
            } else {
                put(row, k::kWariant, Value(monthVariant.empty() ? std::string(" ") : monthVariant));
                put(row, k::kPodstawaSpoleczna, money(base));
                put(row, k::kUbezpieczenieChorobowe,
                    Value(sickness && monthVariant != " " && monthVariant != "U"));
                // Up to 2021 the health insurance is a choice of the dialog.
                put(row, k::kZdrowotneLicz,
                    Value(year <= 2021 && !health ? kZdrowotneBrak : kZdrowotneAutomatycznie));
            }
        }
        result->push_back(Value(std::move(row)));
    }
    return Value(result);
}

Value ZUSWSPOLNIKA::podstawaUbezpieczeniaSpolecznego(int month) const
{
    if (month < 1 || month > 12)
        return {};
    const Array row = wiersz(m_months, month);
    const Decimal base = num(row, k::kPodstawaSpoleczna);
    return base.isZero() ? Value() : Value(base);
}

Value ZUSWSPOLNIKA::podstawaUbezpieczeniaZdrowotnego(int month) const
{
    if (month < 1 || month > 12)
        return {};
    const Array row = wiersz(m_months, month);
    const Decimal base = num(row, k::kPodstawaZdrowotna);
    return base.isZero() ? Value() : Value(base);
}

namespace {

// Sum of the social contributions of a person's year, when its record posts
// them to the book (`toBook`) or deducts them from income.
Decimal skladkiRoku(const std::string &pesel, int year, bool toBook)
{
    Decimal sum;
    if (text::isBlank(pesel))
        return sum;
    if (!XQL("FROM WSPOLNIK WHERE ROK={1} AND PESEL={2}", {Value(year), Value(pesel)}))
        return sum;
    Table *table = tablePool().table();
    const int pkpir = table ? table->fieldIndex("PKPIR") : -1;
    const bool posted = pkpir >= 0 && table->getLogical(pkpir);
    if (table && posted == toBook) {
        ZUSWSPOLNIKA zus;
        zus.nRok = year;
        if (zus.fromDB()) {
            // The copy lives as long as the loop reads it.
            const ArrayRef rows = zus.toArray();
            for (const Value &row : *rows) {
                const Array &r = row.asArray();
                sum += num(r, k::kSpoleczne);
            }
        }
    }
    XQLCLOSE();
    return sum;
}

} // namespace

Decimal ZUSWSPOLNIKA::skladkiSpoleczneZaliczoneDoPKPiR(const std::string &pesel, int year)
{
    return skladkiRoku(pesel, year, true);
}

Decimal ZUSWSPOLNIKA::skladkiSpoleczneOdliczoneWRoku(const std::string &pesel, int year)
{
    return skladkiRoku(pesel, year, false);
}

PrzeliczenieWspolnikow ZUSWSPOLNIKA::przeliczWszystko()
{
    PrzeliczenieWspolnikow result;
    TablePool &pool = tablePool();
    const int previous = pool.current();
    const int area = OTWORZZBIOR("WSPOLNIK");
    if (area <= 0)
        return result;
    result.otwarto = true;
    Table *table = pool.table(area);
    const int memo = table->fieldIndex("ZUS_WSP");
    auto mask = [table](const char *field) {
        const int f = table->fieldIndex(field);
        std::string m = f >= 0 ? table->getText(f) : std::string();
        m.resize(12, ' ');
        return m;
    };
    for (uint32_t recno = 1; memo >= 0 && recno <= table->recordCount(); ++recno) {
        if (!table->goTo(recno).isOk() || table->eof() || table->isDeleted())
            continue;
        // The lock rereads the record, so the table is worked out from what
        // is stored now; nothing is written without it.
        if (!table->lockRecord(recno, Table::forceWait()).isOk()) {
            result.zablokowane.push_back(recno);
            continue;
        }
        ZUSWSPOLNIKA zus;
        if (zus.fromDB()) {
            const std::string holiday = mask("WAKACJEZUS");
            const std::string holidaySickness = mask("WAKACJE_CH");
            zus.wakacjeZUS = [holiday] { return holiday; };
            zus.wakacjeZUSzwolnienieZchorobowego = [holidaySickness] { return holidaySickness; };
            zus.fromArray(zus.oblicz(zus.toArray()));
            Status written = table->setMemo(memo, zus.toXML());
            if (written)
                written = table->flush();
            if (!written) {
                result.blad = written;
                (void)table->unlockRecord(recno);
                break;
            }
            ++result.przeliczone;
        }
        if (Status unlocked = table->unlockRecord(recno); !unlocked) {
            result.blad = unlocked;
            break;
        }
    }
    if (Status closed = pool.close(area); result.blad)
        result.blad = closed;
    pool.select(previous);
    return result;
}

} // namespace zv
