// Runs the figure tests once on the published tables, then once more for
// every value of every figure table with that one value changed: a number
// moved by one unit of its last digit, an empty figure given one, a code
// given another letter, a year, month or day moved by one, a rule's switch
// turned. Each change must make a figure test fail; a change that passes
// them all names a value no test checks against its publication.
//
// The columns of each row are taken apart by a structured binding, so a
// column added to a row type does not compile here until it is listed.
#include "platform/figures/FigureTables.h"
#include "platform/runtime/Decimal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace zv;
using namespace zv::figures;

// One value of a table: where it is, and how to change and restore it.
struct Cell {
    std::string where;
    std::function<void()> change, restore;
};

// The changed texts live here as long as the check runs.
std::deque<std::string> g_texts;

std::string changedText(const char *text)
{
    if (!text || !*text)
        return "1";
    if (const auto number = Decimal::parse(text))
        return (*number + Decimal::fromUnits(1, number->scale())).toString();
    return std::string(text) + "X";
}

class Cells {
public:
    explicit Cells(std::string table) : m_table(std::move(table)) {}
    void row(std::size_t index) { m_row = index; }

    void text(const char *column, const char *&slot)
    {
        const char *original = slot;
        g_texts.push_back(changedText(original));
        const char *changed = g_texts.back().c_str();
        add(
            column, [&slot, changed] { slot = changed; }, [&slot, original] { slot = original; });
    }
    void number(const char *column, int &slot)
    {
        const int original = slot;
        add(
            column, [&slot, original] { slot = original + 1; }, [&slot, original] { slot = original; });
    }
    void flag(const char *column, bool &slot)
    {
        const bool original = slot;
        add(
            column, [&slot, original] { slot = !original; }, [&slot, original] { slot = original; });
    }

    std::vector<Cell> cells;

private:
    void add(const char *column, std::function<void()> change, std::function<void()> restore)
    {
        cells.push_back(
            {m_table + "[" + std::to_string(m_row) + "]." + column, std::move(change), std::move(restore)});
    }
    std::string m_table;
    std::size_t m_row = 0;
};

void columns(Cells &c, ContributionYear &r)
{
    auto &[year, wage, wageJuly, forecast, fixed, q4, share, limit] = r;
    c.number("year", year);
    c.text("minimumWage", wage);
    c.text("minimumWageJuly", wageJuly);
    c.text("forecastWage", forecast);
    c.text("healthFixedBase", fixed);
    c.text("q4AverageWage", q4);
    c.text("healthMinShare", share);
    c.text("linearLimit", limit);
}

void columns(Cells &c, ContributionRates &r)
{
    auto &[from, pension, disability, sickness, fund, health, linear, offTax, full, preferential, settings] =
        r;
    c.number("fromYear", from);
    c.text("pension", pension);
    c.text("disability", disability);
    c.text("sickness", sickness);
    c.text("labourFund", fund);
    c.text("health", health);
    c.text("healthLinear", linear);
    c.text("healthOffTax", offTax);
    c.text("fullBaseShare", full);
    c.text("preferentialShare", preferential);
    c.text("settingsHealthShare", settings);
}

void columns(Cells &c, AccidentRate &r)
{
    auto &[year, month, rate] = r;
    c.number("fromYear", year);
    c.number("fromMonth", month);
    c.text("rate", rate);
}

void columns(Cells &c, FlatRateHealthTier &r)
{
    auto &[year, upTo, share] = r;
    c.number("fromYear", year);
    c.text("revenueUpTo", upTo);
    c.text("shareOfAverageWage", share);
}

void columns(Cells &c, TaxScale &r)
{
    // The act's name beside the figures is not a figure: its text is
    // checked where the user reads it.
    auto &[year, month, threshold, lower, upper, reducing, source] = r;
    c.number("year", year);
    c.number("fromMonth", month);
    c.text("threshold", threshold);
    c.text("lowerRate", lower);
    c.text("upperRate", upper);
    c.text("reducingAmount", reducing);
}

void columns(Cells &c, LinearTaxRule &r)
{
    auto &[year, month, rate, healthOffIncome] = r;
    c.number("fromYear", year);
    c.number("fromMonth", month);
    c.text("rate", rate);
    c.flag("healthOffIncome", healthOffIncome);
}

void columns(Cells &c, MiddleClassRelief &r)
{
    auto &[year, from, to, lower, middle, upper, riseRate, riseLess, fallRate, fallPlus, divisor] = r;
    c.number("year", year);
    c.number("fromMonth", from);
    c.number("toMonth", to);
    c.text("lower", lower);
    c.text("middle", middle);
    c.text("upper", upper);
    c.text("riseRate", riseRate);
    c.text("riseLess", riseLess);
    c.text("fallRate", fallRate);
    c.text("fallPlus", fallPlus);
    c.text("divisor", divisor);
}

void columns(Cells &c, FlatRateList &r)
{
    auto &[year, rates] = r;
    c.number("fromYear", year);
    for (const char *&rate : rates)
        c.text(("rates[" + std::to_string(&rate - rates.data()) + "]").c_str(), rate);
}

void columns(Cells &c, FixedHoliday &r)
{
    auto &[month, day] = r;
    c.number("month", month);
    c.number("day", day);
}

void columns(Cells &c, DatedHoliday &r)
{
    auto &[month, day, from, to] = r;
    c.number("month", month);
    c.number("day", day);
    c.number("fromYear", from);
    c.number("toYear", to);
}

void columns(Cells &c, EasterHoliday &r)
{
    auto &[days] = r;
    c.number("daysAfterEaster", days);
}

void columns(Cells &c, TaxDueDay &r)
{
    auto &[code, day] = r;
    c.text("code", code);
    c.number("day", day);
}

void columns(Cells &c, ZusDueDay &r)
{
    auto &[year, own, employer] = r;
    c.number("fromYear", year);
    c.number("ownContributionsOnlyDay", own);
    c.number("employerDay", employer);
}

void columns(Cells &c, FlatRateDecemberDue &r)
{
    auto &[year, month, day] = r;
    c.number("fromYear", year);
    c.number("month", month);
    c.number("day", day);
}

// A changeable copy of every published table, and the view of it the
// library reads while the check runs.
struct Copies {
    template <class Row>
    static std::vector<Row> copy(std::span<const Row> rows)
    {
        return {rows.begin(), rows.end()};
    }

    const FigureTables &published = publishedFigureTables();
    std::vector<ContributionYear> contributionYears = copy(published.contributionYears);
    std::vector<ContributionRates> contributionRates = copy(published.contributionRates);
    std::vector<AccidentRate> accidentRates = copy(published.accidentRates);
    std::vector<FlatRateHealthTier> flatRateHealthTiers = copy(published.flatRateHealthTiers);
    std::vector<TaxScale> taxScales = copy(published.taxScales);
    std::vector<LinearTaxRule> linearTax = copy(published.linearTax);
    std::vector<MiddleClassRelief> middleClassRelief = copy(published.middleClassRelief);
    std::vector<FlatRateList> flatRates = copy(published.flatRates);
    std::vector<FixedHoliday> fixedHolidays = copy(published.fixedHolidays);
    std::vector<DatedHoliday> datedHolidays = copy(published.datedHolidays);
    std::vector<EasterHoliday> easterHolidays = copy(published.easterHolidays);
    std::vector<TaxDueDay> taxDueDays = copy(published.taxDueDays);
    std::vector<ZusDueDay> zusDueDays = copy(published.zusDueDays);
    std::vector<FlatRateDecemberDue> flatRateDecemberDue = copy(published.flatRateDecemberDue);

    FigureTables view() const
    {
        return {contributionYears, contributionRates, accidentRates, flatRateHealthTiers, taxScales,
                linearTax,         middleClassRelief, flatRates,     fixedHolidays,       datedHolidays,
                easterHolidays,    taxDueDays,        zusDueDays,    flatRateDecemberDue};
    }

    template <class Row>
    static void cellsOf(const char *table, std::vector<Row> &rows, std::vector<Cell> &out)
    {
        Cells c(table);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            c.row(i);
            columns(c, rows[i]);
        }
        out.insert(out.end(), c.cells.begin(), c.cells.end());
    }

    std::vector<Cell> cells()
    {
        std::vector<Cell> out;
        cellsOf("contributionYears", contributionYears, out);
        cellsOf("contributionRates", contributionRates, out);
        cellsOf("accidentRates", accidentRates, out);
        cellsOf("flatRateHealthTiers", flatRateHealthTiers, out);
        cellsOf("taxScales", taxScales, out);
        cellsOf("linearTax", linearTax, out);
        cellsOf("middleClassRelief", middleClassRelief, out);
        cellsOf("flatRates", flatRates, out);
        cellsOf("fixedHolidays", fixedHolidays, out);
        cellsOf("datedHolidays", datedHolidays, out);
        cellsOf("easterHolidays", easterHolidays, out);
        cellsOf("taxDueDays", taxDueDays, out);
        cellsOf("zusDueDays", zusDueDays, out);
        cellsOf("flatRateDecemberDue", flatRateDecemberDue, out);
        return out;
    }
};

// Iteration 0 runs the tests on the tables as published; iteration n on
// the tables with cell n - 1 changed; the last one on the tables restored,
// which must pass again (otherwise a change left behind would fail every
// iteration after it, and no failure would mean anything).
class OneChangeAnIteration : public testing::EmptyTestEventListener {
public:
    explicit OneChangeAnIteration(std::vector<Cell> &cells) : m_cells(cells) {}

    int iterations() const { return static_cast<int>(m_cells.size()) + 2; }

    void OnTestIterationStart(const testing::UnitTest &, int iteration) override
    {
        if (changes(iteration))
            m_cells[static_cast<std::size_t>(iteration - 1)].change();
    }
    void OnTestIterationEnd(const testing::UnitTest &unit, int iteration) override
    {
        if (!changes(iteration)) {
            (iteration == 0 ? m_publishedPass : m_restoredPass) = unit.Passed();
            return;
        }
        const Cell &cell = m_cells[static_cast<std::size_t>(iteration - 1)];
        cell.restore();
        if (unit.Passed())
            survivors.push_back(cell.where);
    }

    bool publishedPass() const { return m_publishedPass; }
    bool restoredPass() const { return m_restoredPass; }
    std::vector<std::string> survivors;

private:
    bool changes(int iteration) const
    {
        return iteration > 0 && iteration <= static_cast<int>(m_cells.size());
    }

    std::vector<Cell> &m_cells;
    bool m_publishedPass = false;
    bool m_restoredPass = false;
};

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    Copies copies;
    std::vector<Cell> cells = copies.cells();
    const FigureTables view = copies.view();
    const ScopedFigureTables inForce(view);

    testing::TestEventListeners &listeners = testing::UnitTest::GetInstance()->listeners();
    delete listeners.Release(listeners.default_result_printer());
    auto *check = new OneChangeAnIteration(cells);
    listeners.Append(check);
    GTEST_FLAG_SET(repeat, check->iterations());
    // Its result is the last iteration's; the listener read each one.
    [[maybe_unused]] const int lastIteration = RUN_ALL_TESTS();

    if (!check->publishedPass()) {
        std::printf("The figure tests fail on the published tables; run test_figures.\n");
        return 1;
    }
    if (!check->restoredPass()) {
        std::printf("The figure tests fail on the tables restored after the changes.\n");
        return 1;
    }
    for (const std::string &where : check->survivors)
        std::printf("No figure test fails when %s changes.\n", where.c_str());
    std::printf("%zu values changed one at a time, %zu passed every figure test.\n", cells.size(),
                check->survivors.size());
    return check->survivors.empty() ? 0 : 1;
}
