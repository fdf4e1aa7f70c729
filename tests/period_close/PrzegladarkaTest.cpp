// The item list of the month-end close: what each add operation puts into
// a row, the amount rule, the for-all row, the summary text and editing.
#include "PeriodCloseFixture.h"

#include "platform/runtime/RuntimeError.h"
#include "platform/ui/Bitmapa.h"
#include "platform/ui/OknoModalne.h"

#include "support/PdfTools.h"

#include <sstream>

using namespace zv;
using P = PrzegladarkaZakonczeniaOkresu;

namespace {

class PrzegladarkaTest : public test::PeriodCloseTest {
protected:
    void SetUp() override
    {
        PeriodCloseTest::SetUp();
        okno = gui().open<OknoModalne>(Size{900, 500}, "Lista");
        okno->create();
        lista = make<P>(okno->drawingArea(), Point{10, 10}, Size{800, 400});
        lista->aArray = std::make_shared<Array>();
    }
    void printed(const std::string &path) { globals().set("cDrukPDFNazwaPliku", path); }
    const Value &at(int row, const char *name) { return lista->element(row, P::kolumna(name)); }
    bool tick(int row, const char *name)
    {
        const Value &v = at(row, name);
        return v.isLogical() && v.asLogical();
    }

    std::shared_ptr<OknoModalne> okno;
    P *lista = nullptr;
};

TEST_F(PrzegladarkaTest, StartsWithOneEmptyEntryRow)
{
    auto *fresh = make<P>(okno->drawingArea(), Point{0, 0}, Size{100, 100});
    ASSERT_EQ(fresh->rowCount(), 1);
    EXPECT_TRUE(fresh->czyWierszToWpis(1));
    EXPECT_EQ(fresh->cPrefiks, "");
}

TEST_F(PrzegladarkaTest, AttachmentRowTakesTheFileTheEnginePrintedLast)
{
    printed("/tmp/out/Ksiega 03-2026.pdf");
    globals().set("DrukarkaOrientacja", 1);
    lista->dodajZalacznik(false, "PIT", "PKPiR");
    EXPECT_FALSE(tick(1, "OSTRZEZENIE"));
    EXPECT_FALSE(tick(1, "ZALACZ"));
    EXPECT_EQ(at(1, "NAZWA").asText(), "Ksiega 03-2026.pdf");
    EXPECT_EQ(at(1, "PLIK").asText(), "/tmp/out/Ksiega 03-2026.pdf");
    EXPECT_EQ(at(1, "ORIENTATION").asNumber(), Decimal(1));
    EXPECT_EQ(at(1, "KOD").asText(), "PIT");
    EXPECT_EQ(at(1, "PODKOD").asText(), "PKPiR");
    EXPECT_TRUE(at(1, "KWOTA").isNil());

    // A printout that wrote no file is a warning row.
    printed("");
    lista->dodajZalacznik();
    EXPECT_TRUE(tick(2, "OSTRZEZENIE"));
    EXPECT_TRUE(tick(2, "ZALACZ"));
}

TEST_F(PrzegladarkaTest, DescriptionGoesIntoTheSummaryByTheAmount)
{
    struct Case {
        Value kwota;
        Value opis;
        bool doOpisu;
    };
    const Case cases[] = {
        {Value(Decimal::fromUnits(0, 2)), Value("opis"), false},
        {Value(), Value("opis"), true},
        {Value(Decimal(5)), Value("opis"), true},
        {Value(Decimal(5)), Value(), false},
        {Value(Decimal(5)), Value("  "), false},
    };
    int row = 0;
    for (const Case &c : cases) {
        printed("/tmp/a.pdf");
        lista->dodajZalacznik(true, "K" + std::to_string(row), "", {c.kwota, {}, {}, c.opis, {}});
        ++row;
        EXPECT_EQ(tick(row, "DOOPISU"), c.doOpisu) << row;
        lista->dodajInfo("info", "I" + std::to_string(row), "", {c.kwota, {}, {}, c.opis, {}});
        ++row;
        EXPECT_EQ(tick(row, "DOOPISU"), c.doOpisu) << row;
        EXPECT_EQ(at(row, "PLIK").asText(), "");
    }
}

TEST_F(PrzegladarkaTest, OnlyTheLastAmountOfACodeSubCodeAndOwnerStays)
{
    const Date termin = Date::fromYmd(2026, 4, 20);
    lista->dodajInfo("a", "PIT", "PIT-5", {Value(Decimal(100)), termin, Value("11"), Value("A"), "111"});
    lista->dodajInfo("b", "PIT", "PIT-5", {Value(Decimal(200)), termin, Value("22"), Value("B"), "222"});
    lista->dodajInfo("c", "PIT", "PIT-5L", {Value(Decimal(300)), termin, Value("33"), Value("C"), "111"});
    lista->dodajInfo("d", "PIT", "PIT-5", {Value(), {}, {}, Value("bez kwoty"), "111"});
    // Rows 1..4 keep their amounts: other owner, other sub-code, no amount.
    EXPECT_EQ(at(1, "KWOTA").asNumber(), Decimal(100));
    EXPECT_EQ(at(2, "KWOTA").asNumber(), Decimal(200));
    EXPECT_EQ(at(3, "KWOTA").asNumber(), Decimal(300));

    lista->dodajInfo("e", "PIT", "PIT-5", {Value(Decimal(150)), termin, Value("44"), Value("E"), "111"});
    for (const char *name : {"KWOTA", "TERMIN", "OPIS", "NR"})
        EXPECT_TRUE(at(1, name).isNil()) << name;
    EXPECT_EQ(at(1, "NAZWA").asText(), "a");
    EXPECT_TRUE(tick(1, "DOOPISU")); // kept, though the row no longer has a description
    EXPECT_EQ(at(5, "KWOTA").asNumber(), Decimal(150));
    EXPECT_EQ(at(2, "KWOTA").asNumber(), Decimal(200));
    EXPECT_EQ(at(4, "OPIS").asText(), "bez kwoty");
    // The cleared row no longer counts for the summary.
    EXPECT_EQ(lista->opis(), "B\r\n\r\nC\r\n\r\nbez kwoty\r\n\r\nE");
}

TEST_F(PrzegladarkaTest, ColumnsAreFoundByTheirExactName)
{
    const std::pair<const char *, int> known[] = {
        {"OSTRZEZENIE", 2}, {"ZALACZ", 3}, {"DOOPISU", 4}, {"KOD", 5},          {"PODKOD", 6},
        {"NAZWA", 7},       {"KWOTA", 8},  {"PLIK", 9},    {"ORIENTATION", 10}, {"TERMIN", 11},
        {"NR", 12},         {"OPIS", 13},  {"PESEL", 14}};
    for (const auto &[name, position] : known)
        EXPECT_EQ(P::kolumna(name), position) << name;
    for (const char *name : {"zalacz", "ZALACZX", "", "RODZAJ"}) {
        try {
            P::kolumna(name);
            ADD_FAILURE() << name;
        } catch (const RuntimeError &e) {
            EXPECT_EQ(std::string(e.what()), std::string("Nieznana kolumna ") + name);
        }
    }
}

TEST_F(PrzegladarkaTest, ForAllRowFollowsTheEntryRows)
{
    printed("/tmp/a.pdf");
    lista->dodajZalacznik(true, "A");
    lista->dodajZalacznik(true, "B");
    lista->dodajInfo("bez pliku", "C");
    lista->aArray->push_back(lista->wierszWszystkich());
    lista->uaktualnijWierszWszystkich();
    EXPECT_FALSE(lista->czyWierszToWpis(4));
    EXPECT_TRUE(tick(4, "ZALACZ"));
    EXPECT_TRUE(at(4, "DOOPISU").isNil()); // no row has a description
    EXPECT_EQ(at(4, "NAZWA").asText(), "<dla wszystkich>");

    // The user crosses one file row: the for-all row shows the cross.
    lista->editCell(2, 1);
    ASSERT_NE(lista->editor(), nullptr);
    gui().post(ev::kUserValue, false, {}, lista->editor()->id());
    STABLEEVENTS();
    EXPECT_FALSE(tick(2, "ZALACZ"));
    EXPECT_TRUE(at(4, "ZALACZ").isLogical());
    EXPECT_FALSE(tick(4, "ZALACZ"));

    // Crossing the for-all row crosses every entry row, with or without a file.
    int updates = 0;
    lista->bUpdate = [&updates] { ++updates; };
    lista->editCell(4, 1);
    ASSERT_NE(lista->editor(), nullptr);
    gui().post(ev::kUserValue, true, {}, lista->editor()->id());
    STABLEEVENTS();
    for (int row = 1; row <= 3; ++row)
        EXPECT_TRUE(tick(row, "ZALACZ")) << row;
    EXPECT_EQ(updates, 1);
}

// Ticking or crossing an entry row's box refreshes the window's summary,
// as the for-all row's box does: what the user sees is what goes out.
TEST_F(PrzegladarkaTest, AnEntryRowsTickRefreshesTheSummary)
{
    printed("/tmp/a.pdf");
    lista->dodajZalacznik(true, "A", "", {Value(Decimal(10)), {}, {}, Value("podatek A"), {}});
    lista->dodajZalacznik(true, "B", "", {Value(Decimal(20)), {}, {}, Value("podatek B"), {}});
    lista->aArray->push_back(lista->wierszWszystkich());
    lista->uaktualnijWierszWszystkich();
    struct Case {
        int column;
        const char *element;
    } const cases[] = {{1, "ZALACZ"}, {5, "DOOPISU"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.element);
        std::vector<std::string> summaries;
        lista->bUpdate = [&] { summaries.push_back(lista->opis()); };
        lista->editCell(1, c.column);
        ASSERT_NE(lista->editor(), nullptr);
        gui().post(ev::kUserValue, false, {}, lista->editor()->id());
        STABLEEVENTS();
        EXPECT_FALSE(tick(1, c.element));
        EXPECT_FALSE(tick(3, c.element)); // the for-all row follows
        ASSERT_EQ(summaries.size(), 1u);
        if (std::string(c.element) == "DOOPISU") {
            EXPECT_EQ(summaries[0].find("podatek A"), std::string::npos) << summaries[0];
            EXPECT_NE(summaries[0].find("podatek B"), std::string::npos) << summaries[0];
        }
    }
}

// The amount column shows every amount in złoty and grosze, whatever scale
// the kind handed over; rows without an amount stay blank.
TEST_F(PrzegladarkaTest, TheAmountColumnShowsGrosze)
{
    struct Case {
        Value kwota;
        const char *tekst;
    } const cases[] = {
        {Value(Decimal(360)), "360,00"},
        {Value(Decimal::fromUnits(23000, 2)), "230,00"},
        {Value(Decimal::fromUnits(0, 0)), "0,00"},
        {Value(Decimal::fromUnits(-125, 1)), "-12,50"},
        {Value(Decimal::fromUnits(198210, 2)), "1 982,10"},
        {Value(), ""},
    };
    int row = 0;
    for (const Case &c : cases) {
        lista->dodajInfo("info", "K" + std::to_string(row), "", {c.kwota, {}, {}, Value("opis"), {}});
        ++row;
        EXPECT_EQ(lista->rowTexts(row).at(3), c.tekst) << row;
    }
}

TEST_F(PrzegladarkaTest, WithoutFilesTheForAllRowHasNothingToTick)
{
    lista->dodajInfo("x", "C");
    lista->aArray->push_back(lista->wierszWszystkich());
    lista->uaktualnijWierszWszystkich();
    EXPECT_TRUE(at(2, "ZALACZ").isNil());
    EXPECT_EQ(at(2, "NAZWA").asText(), "");
    lista->editCell(2, 1);
    EXPECT_EQ(lista->editor(), nullptr);
    lista->cPrefiks = "";
    EXPECT_EQ(lista->cell(2, 3).asText(), "");
    lista->cPrefiks = "ABC";
    EXPECT_EQ(lista->cell(2, 3).asText(), "ABC");
}

TEST_F(PrzegladarkaTest, RowsAreColouredByWarningAndKind)
{
    lista->dodajBlad("BRAK PLIKU JPK");
    lista->dodajInfo("x");
    lista->aArray->push_back(lista->wierszWszystkich());
    EXPECT_EQ(lista->kolorWiersza(1), 0xD9534F);
    EXPECT_EQ(lista->kolorWiersza(2), -1);
    EXPECT_EQ(lista->kolorWiersza(3), 0x5BC0DE);
    opcje->setLogical("darkMode", true);
    EXPECT_EQ(lista->kolorWiersza(1), 0x8E261D);
    EXPECT_EQ(lista->kolorWiersza(3), 0x205295);
}

TEST_F(PrzegladarkaTest, RenamingChangesTheNameNotTheFile)
{
    printed("/tmp/out/a.pdf");
    lista->dodajZalacznik();
    lista->cPrefiks = "X";
    EXPECT_EQ(lista->cell(1, 3).asText(), "X a.pdf");
    lista->editCell(1, 3);
    ASSERT_NE(lista->editor(), nullptr);
    gui().post(ev::kUserValue, "nowa.pdf", {}, lista->editor()->id());
    STABLEEVENTS();
    EXPECT_EQ(at(1, "NAZWA").asText(), "nowa.pdf");
    EXPECT_EQ(at(1, "PLIK").asText(), "/tmp/out/a.pdf");
}

TEST_F(PrzegladarkaTest, SelectingTheFileColumnOpensTheFile)
{
    printed("/tmp/out/a.pdf");
    lista->dodajZalacznik();
    lista->dodajInfo("bez pliku");
    lista->idzDo(2);
    lista->colPos = 7;
    lista->itemSelected();
    lista->idzDo(1);
    lista->colPos = 3;
    lista->itemSelected();
    EXPECT_TRUE(ui->documents.empty());
    lista->colPos = 7;
    lista->itemSelected();
    EXPECT_EQ(ui->documents, std::vector<std::string>{"/tmp/out/a.pdf"});
}

// The tick columns show the program's tick or cross picture where a tick
// may be set, the file column the file picture where the row has a file;
// other cells stay blank.
TEST_F(PrzegladarkaTest, TheTickAndFileColumnsShowPictures)
{
    globals().declare("WdgBitmapYes", std::make_shared<Bitmapa>(9, Decimal(1)));
    globals().declare("WdgBitmapCross", std::make_shared<Bitmapa>(24, Decimal(1)));
    printed("/tmp/out/a.pdf");
    lista->dodajZalacznik(true, "PIT", "", Platnosc{Value(Decimal(10)), {}, {}, Value("podatek")});
    lista->dodajZalacznik(false, "VAT");
    lista->dodajInfo("bez pliku");
    lista->aArray->push_back(lista->wierszWszystkich());
    lista->uaktualnijWierszWszystkich();
    auto icon = [&](int row, int column) {
        auto picture = lista->cell(row, column).objectAs<Bitmapa>();
        return picture ? picture->nIkona : 0L;
    };
    struct Case {
        int row;
        long attach, describe, file;
    };
    for (const Case &c : {Case{1, 9, 9, 6}, Case{2, 24, 0, 6}, Case{3, 0, 0, 0}, Case{4, 24, 9, 0}}) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(icon(c.row, 1), c.attach);
        EXPECT_EQ(icon(c.row, 5), c.describe);
        EXPECT_EQ(icon(c.row, 7), c.file);
    }
    // The file picture fits its narrow column.
    EXPECT_EQ(lista->columnWidths().at(6), 2);
}

// The printed list shows what the window's pictures show, as text marks:
// a tick, a cross, the file mark; cells without a picture stay blank.
TEST_F(PrzegladarkaTest, ThePrintedListMarksWhatThePicturesShow)
{
    globals().declare("WdgBitmapYes", std::make_shared<Bitmapa>(9, Decimal(1)));
    globals().declare("WdgBitmapCross", std::make_shared<Bitmapa>(24, Decimal(1)));
    printed("/tmp/out/Ksiega.pdf");
    lista->dodajZalacznik(true, "PIT", "", Platnosc{Value(Decimal(10)), {}, {}, Value("podatek")});
    printed("/tmp/out/Rejestr.pdf");
    lista->dodajZalacznik(false, "VAT");
    lista->dodajInfo("bez pliku");
    lista->drukuj("Lista okresu");
    ASSERT_EQ(ui->printJobs.size(), 1u);
    const std::optional<std::string> text = zv::testing::pdfText(ui->printJobs[0].files.at(0).path);
    ASSERT_TRUE(text);
    // Each row's line, with the blanks of the layout squeezed to one.
    auto line = [&](const std::string &name) {
        std::istringstream lines(*text);
        for (std::string l; std::getline(lines, l);) {
            if (l.find(name) == std::string::npos)
                continue;
            std::istringstream words(l);
            std::string squeezed;
            for (std::string w; words >> w;)
                squeezed += (squeezed.empty() ? "" : " ") + w;
            return squeezed;
        }
        return std::string("(no line)");
    };
    EXPECT_EQ(line("Ksiega.pdf"), "\u2713 PIT Ksiega.pdf 10,00 \u2713 \u25A4");
    EXPECT_EQ(line("Rejestr.pdf"), "\u2717 VAT Rejestr.pdf \u25A4");
    EXPECT_EQ(line("bez pliku"), "bez pliku");
}

} // namespace
