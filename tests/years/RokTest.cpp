#include "YearsFixture.h"
#include "years/EdycjaRoku.h"
#include "years/EdycjaStawekRyczaltu.h"
#include "years/PublicNamesYears.h"

#include "platform/libs/basics/Ryczalt.h"
#include "platform/libs/ledgers/PoleSkaliPodatkowej.h"
#include "platform/runtime/PublicNames.h"
#include "platform/ui/PoleLiczby.h"
#include "platform/ui/Przegladarka.h"
#include "platform/ui/PrzyciskZIkona.h"

namespace zv::test {

namespace {

Value N(const char *n)
{
    return Value(*Decimal::parse(n));
}

} // namespace

class RokTest : public YearsTest {
protected:
    fs::path rok() const { return root / "Tabele" / "ROK"; }
};

TEST_F(RokTest, AMissingYearRecordIsMadeWithTheYearsScale)
{
    // The published thresholds: 85 528 zł up to 2021, 120 000 zł from 2022; a
    // year after the last published scale takes it, and the user is told.
    struct Case {
        int year;
        const char *threshold;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {2024, "120000", {"OKNO: Nowy rok podatkowy"}},
        {2015, "85528", {"OKNO: Nowy rok podatkowy"}},
        {2027,
         "120000",
         {"OKNO: Nowy rok podatkowy", "POWIADOMIENIE: Skala podatkowa na rok 2027 nie została jeszcze "
                                      "ogłoszona.\\r\\nPrzyjęto skalę roku "
                                      "2026 (ustawa o podatku dochodowym od osób fizycznych, art. 27 ust. 1, "
                                      "w brzmieniu ustawy z dnia 9 czerwca 2022 r.)."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        HeadlessFrontEnd &run = script("");
        WYMUSROK(c.year);
        auto years = records(rok());
        ASSERT_FALSE(years.empty());
        EXPECT_EQ(number(years.back()["ROK_KS"]), Decimal(c.year));
        EXPECT_EQ(number(years.back()["PROG_POD1"]), *Decimal::parse(c.threshold));
        // The layout stays empty for a company not at the flat rate.
        EXPECT_EQ(number(years.back()["STAWKAR1"]), Decimal());
        EXPECT_EQ(run.transcript(), c.shown);
        EXPECT_EQ(okno->IloscOkien(), 0);
    }
    // A year that has its record: nothing is made or shown.
    HeadlessFrontEnd &again = script("");
    WYMUSROK(2024);
    EXPECT_EQ(records(rok()).size(), 3u);
    EXPECT_TRUE(again.transcript().empty());
}

TEST_F(RokTest, AFlatRateCompanyConfirmsTheYearsLayout)
{
    globals().set("Ryczalt", true);
    HeadlessFrontEnd &run = script("window \"Edycja stawek ryczałtu\"\npress \"OK\"\n");
    WYMUSROK(2025);
    EXPECT_TRUE(run.allStepsUsed());
    auto years = records(rok());
    ASSERT_EQ(years.size(), 1u);
    const char *rates[] = {"17", "15", "14", "12.5", "12", "10", "8.5", "5.5", "3"};
    for (int k = 1; k <= 9; ++k)
        EXPECT_EQ(number(years[0]["STAWKAR" + std::to_string(k)]), *Decimal::parse(rates[k - 1])) << k;
    EXPECT_EQ(number(years[0]["SUMAR9"]), Decimal(9));
    EXPECT_EQ(number(years[0]["SUMAR1"]), Decimal());
    EXPECT_EQ(okno->IloscOkien(), 0);
    EXPECT_EQ(tablePool().openCount(), 0);
}

TEST_F(RokTest, TheFormFollowsTheWorkingYear)
{
    const std::tuple<int, int, std::size_t> cases[] = {{2019, 400, 3}, {2022, 420, 4}, {2025, 310, 0}};
    addRecords(rok(), "ROK", {});
    for (const auto &[year, height, notes] : cases) {
        script("");
        globals().set("RokKsiegowy", year);
        auto launcher = SkalaPodatkowa::utworz();
        ASSERT_NE(launcher, nullptr);
        ASSERT_NE(launcher->oOknoEdycji, nullptr);
        EdycjaRoku &okno = *launcher->oOknoEdycji;
        EXPECT_EQ(okno.title(), "Edycja skali podatkowej");
        EXPECT_EQ(okno.currentSize().height, height) << year;
        EXPECT_EQ(okno.currentSize().width, 610);
        // The year of an existing record cannot be changed.
        EXPECT_FALSE(okno.poleRoku()->isEnabled());
        EXPECT_EQ(okno.poleRoku()->pobierzDana(), Decimal(year));
        std::size_t lines = 0;
        for (const auto &child : okno.drawingArea()->children())
            if (child->className() == "NAPIS" && child->currentPos().x == 35)
                ++lines;
        EXPECT_EQ(lines, notes) << year;
        okno.destroy();
        EXPECT_EQ(tablePool().openCount(), 0) << year;
    }
}

TEST_F(RokTest, TheLauncherAsksOnlyWithMoreThanOneOtherWindow)
{
    struct Case {
        int windows;
        const char *script;
        bool opens;
        bool closed;
    };
    const Case cases[] = {
        {1, "", true, false},
        {2, "answer no\n", false, false},
        {2, "answer yes\n", true, true},
    };
    for (const Case &c : cases) {
        fs::remove_all(root / "Tabele");
        addRecords(rok(), "ROK", {});
        script(c.script);
        openWindows(c.windows);
        auto launcher = SkalaPodatkowa::utworz();
        EXPECT_EQ(launcher != nullptr, c.opens) << c.windows << c.script;
        EXPECT_EQ(windowsClosed(), c.closed);
        if (launcher) {
            // A year without a record gets one holding only its year.
            auto years = records(rok());
            ASSERT_EQ(years.size(), 1u);
            EXPECT_EQ(number(years[0]["PROG_POD1"]), Decimal());
            // "Pobierz" fetches the year's scale; the accept saves it and closes the launcher's query.
            launcher->oOknoEdycji->Przycisk[3]->press();
            EXPECT_EQ(launcher->oOknoEdycji->poleSkali()->wartosc("PROG_POD1"), Decimal(120000));
            launcher->oOknoEdycji->zatwierdz();
            EXPECT_EQ(number(records(rok())[0]["PROG_POD1"]), Decimal(120000));
            EXPECT_EQ(tablePool().openCount(), 0);
        }
    }
}

TEST_F(RokTest, LayoutShowsTheStoredColumns)
{
    addRecords(rok(), "ROK",
               {{{"ROK_KS", N("2025")},
                 {"STAWKAR1", N("17")},
                 {"STAWKAR2", N("8.5")},
                 {"SUMAR2", N("2")},
                 {"STAWKAR3", N("3")}}});
    script("");
    auto launcher = StawkiRyczaltu::utworz();
    ASSERT_NE(launcher, nullptr);
    EdycjaStawekRyczaltu &okno = *launcher->oOknoEdycji;
    ASSERT_EQ(okno.aRyczalt.size(), 4u);
    const std::tuple<long, const char *, const char *> rows[] = {{5, "Stawka ryczałtu 1", "17.0%"},
                                                                 {6, "Stawka ryczałtu 2", "8.5%"},
                                                                 {7, "Ogółem przychody", "(5+6)"},
                                                                 {8, "Stawka ryczałtu 3", "3.0%"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(okno.aRyczalt[i].kolumna, std::get<0>(rows[i]));
        EXPECT_EQ(okno.aRyczalt[i].opis, std::get<1>(rows[i]));
        EXPECT_EQ(okno.aRyczalt[i].wartosc, std::get<2>(rows[i]));
    }
    EXPECT_FALSE(okno.poleRoku()->isEnabled());
    okno.anuluj();
    EXPECT_EQ(tablePool().openCount(), 0);
}

TEST_F(RokTest, LayoutColumnOperations)
{
    using K = KolumnaRyczaltu;
    auto rate = [](int k, int p) { return K{false, k, Decimal(p)}; };
    auto sum = [](int k, int c) { return K{true, k, Decimal(c)}; };
    struct Case {
        const char *what;
        std::vector<K> before;
        int row; // the list's current row
        char op; // 'd' delete, 's' new sum, 'r' new rate
        std::vector<K> after;
    };
    const Case cases[] = {
        {"delete the first rate before a sum", {rate(1, 17), sum(1, 1), rate(2, 10)}, 1, 'd', {rate(1, 10)}},
        {"delete the rate between two sums",
         {rate(1, 17), sum(1, 1), rate(2, 10), sum(2, 2), rate(3, 5)},
         3,
         'd',
         {rate(1, 17), sum(1, 1), rate(2, 5)}},
        {"delete clamps a later sum",
         {rate(1, 17), rate(2, 10), sum(2, 2)},
         1,
         'd',
         {rate(1, 10), sum(1, 1)}},
        {"a sum after a sum is refused", {rate(1, 17), sum(1, 1)}, 2, 's', {rate(1, 17), sum(1, 1)}},
        {"a sum before a sum is refused",
         {rate(1, 17), sum(1, 1), rate(2, 5)},
         1,
         's',
         {rate(1, 17), sum(1, 1), rate(2, 5)}},
        {"a sum after the last rate",
         {rate(1, 17), rate(2, 5)},
         2,
         's',
         {rate(1, 17), rate(2, 5), sum(2, 1)}},
        {"a tenth rate is refused",
         {rate(1, 1), rate(2, 2), rate(3, 3), rate(4, 4), rate(5, 5), rate(6, 6), rate(7, 7), rate(8, 8),
          rate(9, 9)},
         3,
         'r',
         {rate(1, 1), rate(2, 2), rate(3, 3), rate(4, 4), rate(5, 5), rate(6, 6), rate(7, 7), rate(8, 8),
          rate(9, 9)}},
        {"a new rate renumbers the later ones",
         {rate(1, 17), rate(2, 10), sum(2, 2)},
         1,
         'r',
         {rate(1, 17), rate(2, 0), rate(3, 10), sum(3, 2)}},
    };
    for (const Case &c : cases) {
        addRecords(rok(), "ROK", {});
        script("");
        auto launcher = StawkiRyczaltu::utworz();
        ASSERT_NE(launcher, nullptr);
        EdycjaStawekRyczaltu &okno = *launcher->oOknoEdycji;
        okno.Typ = c.before;
        okno.aktualizuj();
        okno.Przegladarka_->idzDo(c.row);
        if (c.op == 'd')
            okno.UsunRyczalt();
        else if (c.op == 's')
            okno.NowaSuma();
        else
            okno.NowaStawka();
        EXPECT_EQ(okno.Typ, c.after) << c.what;
        if (auto edit = okno.oknoKolumny())
            edit->destroy();
        okno.destroy();
        fs::remove_all(root / "Tabele");
    }
}

TEST_F(RokTest, CancellingANewRateRemovesIt)
{
    addRecords(rok(), "ROK", {{{"ROK_KS", N("2025")}, {"STAWKAR1", N("17")}}});
    script("");
    auto launcher = StawkiRyczaltu::utworz();
    EdycjaStawekRyczaltu &okno = *launcher->oOknoEdycji;
    okno.Przegladarka_->idzDo(1);
    okno.NowaStawka();
    ASSERT_EQ(okno.Typ.size(), 2u);
    auto edit = okno.oknoKolumny();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->title(), "Edycja stawki podatku ryczałtowego");
    edit->close();
    EXPECT_EQ(okno.Typ.size(), 1u);
    // An empty layout shows "Brak".
    okno.UsunRyczalt(1);
    ASSERT_EQ(okno.aRyczalt.size(), 1u);
    EXPECT_EQ(okno.aRyczalt[0].opis, "Brak");
    okno.destroy();
    EXPECT_EQ(tablePool().openCount(), 0);
}

TEST_F(RokTest, AProposedLayoutIsNoChangeOfTheUsers)
{
    // 2021 has no stored layout: the editor shows the year's published rates
    // (17, 15, 12.5, 10, 8.5, 5.5, 3 and 2 %, act of 28 November 2020) and
    // their sum; closing it asks nothing until the user changes a column.
    globals().set("RokKsiegowy", 2021);
    addRecords(rok(), "ROK", {{{"ROK_KS", N("2021")}}});
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        HeadlessFrontEnd &run = script(changed ? "answer yes\n" : "");
        auto launcher = StawkiRyczaltu::utworz();
        ASSERT_NE(launcher, nullptr);
        EdycjaStawekRyczaltu &okno = *launcher->oOknoEdycji;
        ASSERT_EQ(okno.Typ.size(), 9u);
        const char *rates[] = {"17", "15", "12.5", "10", "8.5", "5.5", "3", "2"};
        for (std::size_t k = 0; k < 8; ++k)
            EXPECT_EQ(okno.Typ[k], (KolumnaRyczaltu{false, int(k) + 1, *Decimal::parse(rates[k])})) << k;
        EXPECT_EQ(okno.Typ[8], (KolumnaRyczaltu{true, 8, Decimal(8)}));
        if (changed) {
            okno.Typ[7].wartosc = Decimal(3);
            okno.aktualizuj();
        }
        okno.anuluj();
        const bool asked =
            !run.transcript().empty() && run.transcript().back().starts_with("PYTANIE: Wprowadzone zmiany");
        EXPECT_EQ(asked, changed) << (run.transcript().empty() ? "" : run.transcript().back());
        EXPECT_EQ(number(records(rok())[0]["STAWKAR1"]), Decimal());
        EXPECT_EQ(tablePool().openCount(), 0);
    }
}

TEST_F(RokTest, EveryPublishedRateCanBeGivenAColumn)
{
    // From 2022 ten rates are published and the register has nine rate
    // columns: the proposed layout leaves out the lowest, 2 % (flat-rate act
    // art. 12 sec. 1 pt 8), which the user gives a column in its place.
    globals().set("RokKsiegowy", 2025);
    addRecords(rok(), "ROK", {{{"ROK_KS", N("2025")}}});
    script("");
    auto launcher = StawkiRyczaltu::utworz();
    ASSERT_NE(launcher, nullptr);
    EdycjaStawekRyczaltu &okno = *launcher->oOknoEdycji;
    ASSERT_EQ(okno.Typ.size(), 10u);
    EXPECT_EQ(okno.Typ[8], (KolumnaRyczaltu{false, 9, Decimal(3)}));
    okno.EdycjaRyczaltu(9);
    auto edit = okno.oknoKolumny();
    ASSERT_NE(edit, nullptr);
    PoleLiczby *rate = nullptr;
    PrzyciskZIkona *ok = nullptr;
    for (const auto &child : edit->drawingArea()->children()) {
        if (auto *field = dynamic_cast<PoleLiczby *>(child.get()))
            rate = field;
        if (auto *button = dynamic_cast<PrzyciskZIkona *>(child.get()); button && button->caption() == "OK")
            ok = button;
    }
    ASSERT_TRUE(rate && ok);
    rate->ustawDana(Decimal(2));
    ok->press();
    EXPECT_EQ(okno.aRyczalt[8].wartosc, "2.0%");
    okno.zatwierdz();
    EXPECT_EQ(number(records(rok())[0]["STAWKAR9"]), Decimal(2));
    EXPECT_EQ(number(records(rok())[0]["STAWKAR8"]), *Decimal::parse("5.5"));
    EXPECT_EQ(number(records(rok())[0]["SUMAR9"]), Decimal(9));
    EXPECT_EQ(tablePool().openCount(), 0);
}

TEST_F(RokTest, SavingALayoutRePointsTheAccounts)
{
    globals().set("RokKsiegowy", 2025);
    addRecords(rok(), "ROK", {{{"ROK_KS", N("2025")}, {"STAWKAR1", N("17")}, {"STAWKAR2", N("8.5")}}});
    addRecords(root / "2025" / "KONTA", "KONTA",
               {{{"KSIEGA", Value(Decimal(STAWKARYCZALTUCOMBODOBAZA(1)))}},
                {{"KSIEGA", Value(Decimal(STAWKARYCZALTUCOMBODOBAZA(2)))}},
                {{"KSIEGA", Value(Decimal(3))}}});
    HeadlessFrontEnd &run = script("");
    auto launcher = StawkiRyczaltu::utworz();
    EdycjaStawekRyczaltu &okno = *launcher->oOknoEdycji;
    okno.Typ = {{false, 1, *Decimal::parse("8.5")}, {false, 2, Decimal(17)}};
    okno.zatwierdz();
    auto accounts = records(root / "2025" / "KONTA");
    EXPECT_EQ(number(accounts[0]["KSIEGA"]), Decimal(STAWKARYCZALTUCOMBODOBAZA(2)));
    EXPECT_EQ(number(accounts[1]["KSIEGA"]), Decimal(STAWKARYCZALTUCOMBODOBAZA(1)));
    EXPECT_EQ(number(accounts[2]["KSIEGA"]), Decimal(3));
    EXPECT_TRUE(run.transcript().back().starts_with("POWIADOMIENIE: Zmieniono zapisy kont księgowych"));
    EXPECT_EQ(tablePool().openCount(), 0);
}

TEST_F(RokTest, MigrationPairsOldRatesWithTheirNewNumbers)
{
    auto rates = [](std::vector<const char *> r) {
        StawkiRyczaltuRoku out{};
        for (std::size_t i = 0; i < r.size(); ++i)
            out[i] = *Decimal::parse(r[i]);
        return out;
    };
    const int c1 = STAWKARYCZALTUCOMBODOBAZA(1), c2 = STAWKARYCZALTUCOMBODOBAZA(2),
              c3 = STAWKARYCZALTUCOMBODOBAZA(3);
    struct Case {
        const char *what;
        StawkiRyczaltuRoku before, after;
        std::vector<int> accounts, expected;
        bool notice;
    };
    const Case cases[] = {
        {"exchanged", rates({"17", "8.5"}), rates({"8.5", "17"}), {c1, c2}, {c2, c1}, true},
        {"inserted", rates({"17", "8.5"}), rates({"17", "12", "8.5"}), {c1, c2}, {c1, c3}, true},
        {"deleted", rates({"17", "15", "10"}), rates({"17", "10"}), {c2, c3}, {c2, c2}, true},
        {"twice in the new", rates({"17", "10"}), rates({"10", "17", "10"}), {c2}, {c1}, true},
        {"equal", rates({"17", "10"}), rates({"17", "10"}), {c1, c2}, {c1, c2}, false},
    };
    for (const Case &c : cases) {
        std::vector<Record> accounts;
        for (int code : c.accounts)
            accounts.push_back({{"KSIEGA", Value(Decimal(code))}});
        fs::remove_all(root / "2025");
        addRecords(root / "2025" / "KONTA", "KONTA", accounts);
        HeadlessFrontEnd &run = script("");
        EdycjaStawekRyczaltu::migracjaKontKsiegowych(c.before, c.after);
        auto after = records(root / "2025" / "KONTA");
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(number(after[i]["KSIEGA"]), Decimal(c.expected[i])) << c.what << " " << i;
        EXPECT_EQ(!run.transcript().empty(), c.notice) << c.what;
    }
    // Years: the same year on both sides reads only the old side, so nothing moves.
    addRecords(rok(), "ROK", {{{"ROK_KS", N("2025")}, {"STAWKAR1", N("17")}}});
    HeadlessFrontEnd &run = script("");
    EdycjaStawekRyczaltu::migracjaKontKsiegowych(2025, 2025);
    EXPECT_TRUE(run.transcript().empty());
}

} // namespace zv::test

namespace zv::test {

TEST_F(RokTest, TheNewTaxYearDialogWaitsForItsAccept)
{
    addRecords(rok(), "ROK", {});
    HeadlessFrontEnd &run =
        script("window \"Nowy rok podatkowy\"\nset \"Kwota wolna\" \"1000\"\npress \"OK\"\n");
    ASSERT_GT(OTWORZZBIOR("ROK"), 0);
    EdycjaRoku::otworz(2024);
    ZAMKNIJZBIOR();
    EXPECT_TRUE(run.allStepsUsed());
    auto years = records(rok());
    ASSERT_EQ(years.size(), 1u);
    EXPECT_EQ(number(years[0]["ROK_KS"]), Decimal(2024));
    EXPECT_EQ(number(years[0]["PROG_POD1"]), Decimal(120000));
    // What the user typed is saved as shown.
    EXPECT_EQ(number(years[0]["ULGA_POD"]), Decimal(1000));
    EXPECT_EQ(okno->IloscOkien(), 0);
}

TEST_F(RokTest, PublicNamesReachTheYearFunctions)
{
    PublicNames names;
    registerYearsPublicNames(names);
    for (const char *name :
         {"NOWYROK", "USUNROK", "SKALAPODATKOWA", "STAWKIRYCZALTU", "PLANSTAWEKVAT", "EDYCJASTAWEKVAT"})
        EXPECT_TRUE(names.isClass(name)) << name;
    script("");
    names.call("WYMUSROK", {Value(Decimal(2026))});
    ASSERT_EQ(records(rok()).size(), 1u);
    EXPECT_EQ(number(records(rok())[0]["ROK_KS"]), Decimal(2026));
    names.call("ZMIANAROKUKSIEGOWEGO", {Value(Decimal(2026))});
    EXPECT_EQ(globals().integer("RokKsiegowy"), 2026);
    ObjectRef nowy = names.create("NOWYROK");
    ASSERT_NE(nowy, nullptr);
    EXPECT_TRUE(equalExact(nowy->get("Rok"), Value(Decimal(2027))));
}

} // namespace zv::test

namespace zv::test {

TEST_F(RokTest, ALayoutLockedElsewhereIsNotSavedAndTheEditorStays)
{
    addRecords(rok(), "ROK", {{{"ROK_KS", N("2025")}, {"STAWKAR1", N("17")}}});
    addRecords(root / "2025" / "KONTA", "KONTA",
               {{{"KSIEGA", Value(Decimal(STAWKARYCZALTUCOMBODOBAZA(1)))}}});
    HeadlessFrontEnd &run = script("");
    auto launcher = StawkiRyczaltu::utworz();
    EdycjaStawekRyczaltu &okno = *launcher->oOknoEdycji;
    // Another user holds the year's record.
    auto other = Table::open(rok().string());
    ASSERT_TRUE(other);
    ASSERT_TRUE((*other)->lockRecord(1).isOk());
    okno.Typ = {{false, 1, Decimal(10)}, {false, 2, Decimal(17)}};
    okno.zatwierdz();
    EXPECT_TRUE(run.transcript().back().starts_with("NIEPOWODZENIE: ")) << run.transcript().back();
    EXPECT_EQ(okno.status(), 1);
    (void)(*other)->close();
    EXPECT_EQ(number(records(rok())[0]["STAWKAR1"]), Decimal(17));
    EXPECT_EQ(number(records(root / "2025" / "KONTA")[0]["KSIEGA"]), Decimal(STAWKARYCZALTUCOMBODOBAZA(1)));
    okno.destroy();
    EXPECT_EQ(tablePool().openCount(), 0);
}

} // namespace zv::test
