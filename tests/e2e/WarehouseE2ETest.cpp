// The warehouse walks run from the main window on tables other modules
// wrote: names with Polish letters take one character each in the
// fixed-width fields the positions are looked up by.
#include "Tabele.h"
#include "ZvRun.h"

#include "platform/db/Table.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/catalog/Xdl.h"

#include <gtest/gtest.h>

namespace zv::e2e {
namespace {

TEST(WarehouseE2E, StockRestorationFindsThePositionsOfItemsWithPolishNames)
{
    ProgramFolder prog("stock-polish-names");
    RunResult created = prog.run({}, script::newCompany());
    ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
    const char *magazyn = "ŁÓDŹ-ŚRÓD", *index = "ŚRUBA M6 ŻÓŁTA ĄĘŚĆŹ"; // the fields' whole widths
    const auto position = [&](const char *symbol, int day, const char *ilosc) {
        return Wiersz{{"ROK", Value(2026)},
                      {"SYMBOL", Value(symbol)},
                      {"MIESIAC", Value(1)},
                      {"NUMER", Value(day)},
                      {"MAGAZYN", Value(magazyn)},
                      {"INDEX", Value(index)},
                      {"DATA_DOK", Value(Date::fromYmd(2026, 1, day))},
                      {"ILOSC", Value(*Decimal::parse(ilosc))},
                      {"CENA", Value(*Decimal::parse("2.5"))}};
    };
    std::string blad;
    ASSERT_TRUE(dopiszWiersze(prog.dataRoot(), "TOWAR", 2026,
                              {{{"MAGAZYN", Value(magazyn)},
                                {"INDEX", Value(index)},
                                {"TOWAR", Value(true)},
                                {"STAN", Value(Decimal(99))}}},
                              blad))
        << blad;
    ASSERT_TRUE(dopiszWiersze(prog.dataRoot(), "OBROTYT", 2026,
                              {position("PZ ", 1, "10"), position("WZ ", 2, "4"), position("PZ ", 3, "1.5")},
                              blad))
        << blad;

    RunResult r = prog.run({}, "answer no\nwindow \"O nowościach\"\n" + script::companyWindow +
                                   "press \"Przywracanie stanów magazynowych\"\nanswer yes\n" +
                                   script::companyWindow + "close\nanswer no\n");
    ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(
        r.shows("POWIADOMIENIE: Zmiany zostały dokonane. Sprawdź poprawność stanów magazynowych. Ceny "
                "ważone mogą odbiegać od wyznaczanych cen ważonych ze względu na kolejność wprowadzania "
                "dokumentów."))
        << r.transcriptText();

    auto towar = Table::open(tableBasePath(prog.dataRoot(), *XDLTABLE("TOWAR"), 2026).string());
    ASSERT_TRUE(towar) << towar.status().message();
    ASSERT_TRUE((*towar)->goTop());
    EXPECT_EQ((*towar)->getNumber((*towar)->fieldIndex("STAN")), *Decimal::parse("7.5"));
    EXPECT_EQ((*towar)->getNumber((*towar)->fieldIndex("CENA_WAZ")), *Decimal::parse("2.5"));
}

} // namespace
} // namespace zv::e2e
