#include "platform/libs/payroll/StawkiZUS.h"

#include <array>

namespace zv::zus {
namespace {

Decimal d(const char *text)
{
    return *Decimal::parse(text);
}

// One row per year; amounts that changed on 1 July carry their second value.
// The published amounts: the minimum wage from the Council of Ministers'
// regulations on the minimum wage; the full social-insurance base (60 % of
// the forecast average wage) and, up to 2021, the health-insurance base
// (75 % of the average wage in the enterprise sector in the fourth quarter
// of the year before: 4139.42 in 2014, 4280.80 in 2015, 4404.17 in 2016 ...,
// 5656.51 in 2020, each announced by the President of Statistics Poland in
// January and taken up in ZUS's yearly announcements of the contribution
// bases); from 2022 the average wage of that quarter, with profit-sharing
// payments, from the announcements of the President of Statistics Poland
// (GUS). The rates below are those of the social-insurance and health-care
// acts; the accident rate is that of a payer of up to nine insured persons.
struct RokZUS {
    int rok;
    const char *minimalne;       // minimum wage from January
    const char *minimalneLipiec; // from July (the same when unchanged)
    const char *podstawaPelna;   // 60 % of the forecast average wage
    // Health: up to 2021 the fixed base; from 2022 the lowest base of the
    // scale and linear tax, the Q4 average wage and the tax-card base.
    const char *zdrowotnaStala;
    const char *zdrowotnaMinimalna;
    const char *przecietne;
    const char *podstawaKarty;
};

constexpr std::array<RokZUS, 12> kLata = {{
    {2015, "1750.00", "1750.00", "2375.40", "3104.57", "", "", ""},
    {2016, "1850.00", "1850.00", "2513.40", "3210.60", "", "", ""},
    {2017, "2000.00", "2000.00", "2557.80", "3303.13", "", "", ""},
    {2018, "2100.00", "2100.00", "2665.80", "3554.93", "", "", ""},
    {2019, "2250.00", "2250.00", "2859.00", "3803.56", "", "", ""},
    {2020, "2600.00", "2600.00", "3136.20", "4026.00", "", "", ""},
    {2021, "2800.00", "2800.00", "3155.40", "4242.38", "", "", ""},
    {2022, "3010.00", "3010.00", "3553.20", "", "3010.00", "6221.04", "3010.00"},
    {2023, "3490.00", "3600.00", "4161.00", "", "3490.00", "6965.94", "3490.00"},
    {2024, "4242.00", "4300.00", "4694.40", "", "4242.00", "7767.85", "4242.00"},
    {2025, "4666.00", "4666.00", "5203.80", "", "3499.50", "8549.18", "4666.00"},
    {2026, "4806.00", "4806.00", "5652.00", "", "3604.50", "9228.64", "4806.00"},
}};

const RokZUS *rokZUS(int year)
{
    for (const RokZUS &r : kLata) {
        if (r.rok == year)
            return &r;
    }
    return nullptr;
}

} // namespace

Decimal skladka(const Decimal &base, const Decimal &ratePercent)
{
    return (base * ratePercent / Decimal(100)).rounded(2);
}

std::optional<ParametryMiesiaca> parametry(int year, int month)
{
    const RokZUS *r = rokZUS(year);
    if (!r || month < 1 || month > 12)
        return std::nullopt;
    ParametryMiesiaca p;
    p.stawki.emerytalna = d("19.52");
    p.stawki.rentowa = d("8.00");
    p.stawki.chorobowa = d("2.45");
    // The accident rate of a payer of up to nine insured persons.
    p.stawki.wypadkowa = (year < 2018 || (year == 2018 && month < 4)) ? d("1.80") : d("1.67");
    p.stawki.funduszPracy = d("2.45");
    p.minimalneWynagrodzenie = d(month >= 7 ? r->minimalneLipiec : r->minimalne);
    p.podstawaPelna = d(r->podstawaPelna);
    p.podstawaPreferencyjna = (p.minimalneWynagrodzenie * d("0.30")).rounded(2);
    return p;
}

std::optional<ParametryZdrowotne> parametryZdrowotne(int year, int month)
{
    if (month < 1 || month > 12)
        return std::nullopt;
    const int fromYear = (year >= 2023 && month == 1) ? year - 1 : year;
    const RokZUS *r = rokZUS(fromYear);
    if (!r)
        return std::nullopt;
    ParametryZdrowotne p;
    p.stawka = d("9.00");
    if (fromYear <= 2021) {
        p.podstawaStala = d(r->zdrowotnaStala);
        p.stawkaOdliczana = d("7.75");
    } else {
        p.stawkaLiniowa = d("4.90");
        p.podstawaMinimalna = d(r->zdrowotnaMinimalna);
        p.przecietneWynagrodzenie = d(r->przecietne);
        p.podstawaKarty = d(r->podstawaKarty);
    }
    return p;
}

} // namespace zv::zus
