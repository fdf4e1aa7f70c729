/*
 * Tests of the database check-and-repair walk `sprawdzBazeDanych` and of the window
 * `pokazPodsumowanieNaprawiania` opens to show its findings. Each test seeds empty tables through
 * the fixture's keyed row helpers, runs the walk, and then compares the findings, flattened to
 * "stan: opis" strings, and the stored columns. Questions the walk asks are answered from
 * `ui->answers` in the order they are asked. Two tests run the walk twice over the same data: one
 * checks that the second run leaves the file's modification time alone, the other that it gives
 * identical output.
 */
#include "database/Naprawianie.h"
#include "platform/runtime/Text.h"

#include "TableFixture.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace zv::test {
namespace {

class RepairTest : public TableTest {
protected:
    void SetUp() override
    {
        // Each test starts from these seven empty tables plus one FIRMA row, whose CENA_IMPP 1 is
        // what the later tests' comments turn into 3 price decimals (1 + 2).
        makeTables({"WPISY", "DZIENNIK", "OBROTYD", "OBROTYT", "KLIENT", "TOWAR", "FIRMA"});
        // The first test expects months 0 and 13 to be replaced by this value, 3.
        globals().declare("MiesiacKsiegowy", 3);
        // The two-element aWVat is what the first test treats as the number of VAT registers:
        // REJESTR 2 is accepted and REJESTR 3 is reported.
        globals().declare("aWVat", Array{Value(true), Value(true)});
        add("FIRMA", {{"ROK", Value(2025)}, {"CENA_IMPP", Value(1)}, {"WVAT", Value(true)}});
    }
    // These four fields identify a document, so a header and its positions share them. Messages
    // name the document as "SYMBOL NUMER/MM/ROK", for example "WZ 8/03/2025".
    Row key(const char *symbol, int numer, int rok = 2025, int miesiac = 3)
    {
        return {{"ROK", Value(rok)},
                {"SYMBOL", Value(symbol)},
                {"MIESIAC", Value(miesiac)},
                {"NUMER", Value(numer)}};
    }
    // `extra` is applied after the default date, so a test can override a key field too, as the
    // broken-header test does with ROK 0 and MIESIAC 0.
    void header(const char *symbol, int numer, Row extra = {})
    {
        Row row = key(symbol, numer);
        row["DATA_DOK"] = Value(Date::fromYmd(2025, 3, 5));
        for (auto &[field, value] : extra)
            row[field] = value;
        add("OBROTYD", row);
    }
    // Built like `header`, but written to OBROTYT. A position with no matching header is the
    // orphan case that the walk deletes.
    void position(const char *symbol, int numer, Row extra = {})
    {
        Row row = key(symbol, numer);
        row["DATA_DOK"] = Value(Date::fromYmd(2025, 3, 5));
        for (auto &[field, value] : extra)
            row[field] = value;
        add("OBROTYT", row);
    }
    // The output keeps the walk's order, so each comparison of the whole vector also checks the
    // order in which findings are reported.
    static std::vector<std::string> texts(const std::vector<Ustalenie> &found)
    {
        std::vector<std::string> out;
        for (const Ustalenie &u : found)
            out.push_back(u.stan + ": " + u.opis);
        return out;
    }
};

TEST_F(RepairTest, BookEntriesGetValidMonthsAndIdentifiers)
{
    // NUMER_DOK is padded with trailing spaces, and the expected messages show it trimmed to
    // "FV/1".
    const Row entry{{"NUMER_DOK", Value("FV/1  ")}, {"DATA", Value(Date::fromYmd(2025, 3, 4))}};
    Row bad = entry;
    bad["MIES_KS"] = Value(0);
    bad["MIES_VAT"] = Value(13);
    bad["REJESTR"] = Value(3);
    add("WPISY", bad);
    Row fine = entry;
    fine["MIES_KS"] = Value(2);
    fine["MIES_VAT"] = Value(0);
    fine["REJESTR"] = Value(2); // as many registers as there are: valid
    add("DZIENNIK", fine);

    const auto found = sprawdzBazeDanych();
    EXPECT_EQ(texts(found),
              (std::vector<std::string>{
                  "Poprawiono: Nieprawidłowy miesiąc księgowania w dokumencie FV/1 z dnia 04.03.2025. "
                  "Sprawdź dokument.",
                  "Poprawiono: Nieprawidłowy miesiąc zaliczenia do VAT w dokumencie FV/1 z dnia 04.03.2025. "
                  "Sprawdź "
                  "dokument.",
                  "Nie poprawiono: Nieprawidłowy rejestr VAT w dokumencie FV/1 z dnia 04.03.2025"}));
    // Both invalid months of the WPISY entry now hold the fixture's MiesiacKsiegowy 3. The invalid
    // register is only reported, so no column is checked for it.
    EXPECT_EQ(column("WPISY", "MIES_KS")[0].asNumber(), Decimal(3));
    EXPECT_EQ(column("WPISY", "MIES_VAT")[0].asNumber(), Decimal(3));
    // Identifiers are filled without a finding.
    EXPECT_EQ(text::trim(column("DZIENNIK", "UID")[0].asText()).size(), 36u);
}

TEST_F(RepairTest, WarehouseHeadersBrokenBeyondRepairAreDeleted)
{
    // Year 0 and month 0 make this header unrecoverable; its message reads "0/0".
    header("PZ ", 0, {{"ROK", Value(0)}, {"MIESIAC", Value(0)}});
    header("20 ", 7);
    header("WZ ", 8); // no positions: the user decides
    header("WZ ", 9);
    // Two documents have no positions, WZ 8 and WZ 9. Answer 1 to the first question deletes WZ 8;
    // answer 2 to the second keeps WZ 9 and reports it as not corrected.
    ui->answers = {1, 2};
    const auto found = sprawdzBazeDanych();
    EXPECT_EQ(texts(found), (std::vector<std::string>{
                                "Usunięto: Błędny dokument 0/0", "Usunięto: Błędny dokument 20 7/03/2025",
                                "Usunięto: Dokument WZ 8/03/2025 nie posiadał żadnych pozycji",
                                "Nie poprawiono: Dokument WZ 9/03/2025 nie posiadał żadnych pozycji"}));
    ASSERT_EQ(ui->texts(MessageKind::Question).size(), 2u);
    EXPECT_EQ(ui->texts(MessageKind::Question)[0],
              "Dokument WZ 8/03/2025 jest najprawdopodobniej uszkodzony. Czy chcesz zatem go usunąć?");
    // Of the four headers, only WZ 9 survives.
    EXPECT_EQ(column("OBROTYD", "NUMER").size(), 1u);
}

TEST_F(RepairTest, GrossDocumentValuesAreCorrectedSilently)
{
    // A gross-priced header whose stored values (1 and 1) are both wrong. Because the walk returns
    // no findings, the correction is made without a report.
    header("WZ ", 1,
           {{"CENA_BRT", Value(true)}, {"WARTOSC_D", Value(dec("1"))}, {"WARTOSC_F", Value(dec("1"))}});
    position("WZ ", 1,
             {{"MAGAZYN", Value("M1")},
              {"INDEX", Value("A")},
              {"ILOSC", Value(dec("2"))},
              {"CENA", Value(dec("61.5"))}});
    // Posted, with its accounting document in the journal.
    header("PZ ", 2, {{"STAN", Value(1)}, {"FAKTURA", Value("FZ/2")}, {"WARTOSC_F", Value(dec("5"))}});
    // A posted PZ with its accounting document FZ/2 present in DZIENNIK. The test asserts only
    // that it yields no finding; the assertions below read the first header, WZ 1.
    position("PZ ", 2, {{"MAGAZYN", Value("M1")}, {"INDEX", Value("A")}, {"ILOSC", Value(dec("1"))}});
    add("DZIENNIK", {{"NUMER_DOK", Value("FZ/2")}, {"MIES_KS", Value(3)}, {"UID", Value("x")}});
    EXPECT_TRUE(sprawdzBazeDanych().empty());
    // The gross value is 2 × 61.5 = 123.
    EXPECT_EQ(column("OBROTYD", "WARTOSC_F")[0].asNumber(), dec("123"));
    // The net value is 123 / 1.23 = 100, at the 23 % VAT assumed by the later tests' comments.
    EXPECT_EQ(column("OBROTYD", "WARTOSC_D")[0].asNumber(), dec("100"));
}

// Document values are worked out to the price decimals (CENA_IMPP 1 + 2 = 3)
// and stored with the two of the amount fields: a second repair of the same
// data finds them unchanged and writes nothing.
TEST_F(RepairTest, RepeatedRepairOfUnchangedValuesWritesNothing)
{
    struct Case {
        bool gross;
        const char *quantity, *price;
        const char *net, *grossValue; // as stored, worked out beside each case
    };
    const Case cases[] = {
        // 7.000 gross; net 7 / 1.23 = 5.69105... -> 5.691 -> 5.69
        {true, "1", "7", "5.69", "7.00"},
        // 7.500 gross; net 7.5 / 1.23 = 6.09756... -> 6.098 -> 6.10
        {true, "3", "2.5", "6.10", "7.50"},
        // no value yet, net 5.555; gross 5.555 * 1.23 = 6.83265 -> 6.833 -> 6.83
        {false, "1", "5.555", "5.56", "6.83"},
    };
    // Headers get numbers 1 to 3 in array order, so row i of OBROTYD belongs to case i.
    int numer = 0;
    for (const Case &c : cases) {
        header("WZ ", ++numer, {{"CENA_BRT", Value(c.gross)}});
        position("WZ ", numer,
                 {{"MAGAZYN", Value("M1")},
                  {"INDEX", Value("A")},
                  {"ILOSC", Value(dec(c.quantity))},
                  {"CENA", Value(dec(c.price))}});
    }
    EXPECT_TRUE(sprawdzBazeDanych().empty());
    // Closes every pooled table before the columns are read and the file's time is altered.
    PULAZBIOROW::zamknijWszystkie();
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(numbers("OBROTYD", "WARTOSC_D")[i], dec(cases[i].net)) << i;
        EXPECT_EQ(numbers("OBROTYD", "WARTOSC_F")[i], dec(cases[i].grossValue)) << i;
    }

    std::filesystem::path file;
    // The file name is compared in upper case, because the test does not fix the case of the name
    // on disk.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(tmp.fsPath()))
        if (text::upper(entry.path().filename().string()) == "OBROTYD.DBF")
            file = entry.path();
    ASSERT_FALSE(file.empty());
    // The time is moved an hour back, so any write by the second walk would leave a later time and
    // fail the check at the end.
    const auto before = std::filesystem::last_write_time(file) - std::chrono::hours(1);
    std::filesystem::last_write_time(file, before);
    EXPECT_TRUE(sprawdzBazeDanych().empty());
    PULAZBIOROW::zamknijWszystkie();
    EXPECT_EQ(std::filesystem::last_write_time(file), before) << "the second repair wrote to the headers";
}

// A document's value adds up its own positions wherever they lie in the
// file, and no others: not a position of the same number under another
// symbol, month or year, nor a deleted one. Price decimals 3 (CENA_IMPP
// 1 + 2), VAT 23 %; each figure worked out beside its document.
TEST_F(RepairTest, DocumentValuesAddUpTheirOwnPositionsOnly)
{
    struct Document {
        const char *symbol;
        int miesiac;
        bool gross;
        const char *net, *grossValue; // as stored
    };
    const Document documents[] = {
        // 2 x 61.5 = 123.000 and 1 x 12.3 less 10 % = 11.070, gross 134.070;
        // net 123 / 1.23 = 100.000 and 11.07 / 1.23 = 9.000, together 109.000
        {"WZ ", 3, true, "109.00", "134.07"},
        // 3 x 10 = 30.000 net; gross 30 x 1.23 = 36.900
        {"PZ ", 3, false, "30.00", "36.90"},
        // 1 x 5 = 5.000 net; gross 5 x 1.23 = 6.150
        {"WZ ", 4, false, "5.00", "6.15"},
    };
    // All three headers have number 1 and differ only in symbol or month. Gross ones start with a
    // wrong net value of 1, net ones with an empty value, and the repair must overwrite both.
    for (const Document &d : documents)
        header(d.symbol, 1,
               {{"MIESIAC", Value(d.miesiac)},
                {"CENA_BRT", Value(d.gross)},
                {"WARTOSC_D", Value(d.gross ? dec("1") : Decimal())}});
    // Every position goes to document number 1; only symbol, month, year and the extra fields tell
    // them apart.
    const auto line = [this](const char *symbol, int miesiac, const char *ilosc, const char *cena,
                             Row extra) {
        extra["MIESIAC"] = Value(miesiac);
        extra["MAGAZYN"] = Value("M1");
        extra["INDEX"] = Value("A");
        extra["ILOSC"] = Value(dec(ilosc));
        extra["CENA"] = Value(dec(cena));
        position(symbol, 1, extra);
    };
    line("WZ ", 3, "2", "61.5", {});
    line("PZ ", 3, "3", "10", {});
    line("WZ ", 3, "100", "100", {{"ROK", Value(2024)}}); // another year's WZ 1/03
    line("WZ ", 4, "1", "5", {});
    line("WZ ", 3, "1000", "1", {}); // deleted below
    // 12.3 less 10 % gives 11.07, the second WZ 3 term in the figures above.
    line("WZ ", 3, "1", "12.3", {{"RABAT", Value(dec("10"))}});
    // Record 5 is the fifth position added, the 1000 × 1 line. Its record lock is taken before it
    // is marked deleted and released before the table closes.
    ASSERT_GE(OTWORZZBIOR("OBROTYT"), 0);
    Table *positions = tablePool().table();
    ASSERT_TRUE(positions->goTo(5).isOk());
    ASSERT_TRUE(positions->lockRecord(0, Table::forceWait()).isOk());
    ASSERT_TRUE(positions->setDeleted(true).isOk());
    ASSERT_TRUE(positions->unlockRecord().isOk());
    ZAMKNIJZBIOR();

    EXPECT_TRUE(sprawdzBazeDanych().empty());
    PULAZBIOROW::zamknijWszystkie();
    for (size_t i = 0; i < std::size(documents); ++i) {
        EXPECT_EQ(numbers("OBROTYD", "WARTOSC_D")[i], dec(documents[i].net)) << i;
        EXPECT_EQ(numbers("OBROTYD", "WARTOSC_F")[i], dec(documents[i].grossValue)) << i;
    }
}

TEST_F(RepairTest, ProductionValueIsCheckedAgainstItsMaterials)
{
    // Three price decimals: the last product may differ by 0.01, others not.
    globals().declare("MagazynIMPP", 3);
    header("PR ", 1);
    // The positions come in pairs of product (+1) and material (−1). In the first pair, 100
    // against 100.005 is off by 0.005 and is reported. The last pair, 50 against 50.005, stays
    // within the 0.01 allowed for the last product, so exactly one finding results.
    for (const auto &[ilosc, cena] : std::vector<std::pair<const char *, const char *>>{
             {"1", "100"}, {"-1", "100.005"}, {"1", "50"}, {"-1", "50.005"}})
        position("PR ", 1,
                 {{"MAGAZYN", Value("M1")},
                  {"INDEX", Value("P")},
                  {"ILOSC_RZ", Value(dec(ilosc))},
                  {"CENA_RZ", Value(dec(cena))}});
    const auto found = texts(sprawdzBazeDanych());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0],
              "Nie poprawiono: Dokument PR 1/03/2025 zawiera błędnie obliczoną wartość produkcji towaru M1 P "
              "100.000 powinno być 100.005");
}

TEST_F(RepairTest, PositionsContractorsAndStock)
{
    header("PZ ", 1, {{"DATA_DOK", Value(Date::fromYmd(2025, 3, 9))}});
    // A position with an empty date receives its header's date, 9 March, as the check at the end
    // confirms.
    position("PZ ", 1,
             {{"DATA_DOK", Value(Date())},
              {"MAGAZYN", Value("M1")},
              {"INDEX", Value("A")},
              {"ILOSC", Value(dec("5"))}});
    // A position with no header is reported as deleted.
    position("20 ", 4);
    // The leading space is moved to the end ("ABC "), while "XYZ  " is already left-aligned and
    // gives no finding.
    add("KLIENT", {{"NAZWA_SKR", Value(" ABC")}});
    add("KLIENT", {{"NAZWA_SKR", Value("XYZ  ")}});
    // A stock item with STAN 4 against the single receipt of 5 is reported, not changed. Item U is
    // not stock (TOWAR false), so its 9 is never compared.
    add("TOWAR",
        {{"MAGAZYN", Value("M1")}, {"INDEX", Value("A")}, {"TOWAR", Value(true)}, {"STAN", Value(dec("4"))}});
    add("TOWAR", {{"MAGAZYN", Value("M1")},
                  {"INDEX", Value("U")},
                  {"TOWAR", Value(false)},
                  {"STAN", Value(dec("9"))}});
    const auto found = texts(sprawdzBazeDanych());
    EXPECT_EQ(
        found,
        (std::vector<std::string>{
            "Poprawiono: Brakująca data dokumentu w pozycji dokumentu PZ 1/03/2025",
            "Usunięto: Błędna pozycja dokumentu 20 4/03/2025", "Poprawiono: Poprawiono dane kontrahenta ABC",
            "Nie poprawiono: Dla towaru M1 A stan magazynowy 4.0000 jest inny niż aktualny stan wynikający "
            "z dokumentów 5.0000"}));
    EXPECT_EQ(column("OBROTYT", "DATA_DOK")[0].asDate(), Date::fromYmd(2025, 3, 9));
    EXPECT_EQ(column("KLIENT", "NAZWA_SKR")[0].asText().substr(0, 4), "ABC ");
}

// Each stock item against the quantity its positions give: only items
// whose stock differs are reported, and an item's positions are its own
// (not those of an item whose index merely begins the same).
TEST_F(RepairTest, StockOfEachItemIsComparedWithItsOwnPositions)
{
    // The static counter gives each call the next document number, so no two moves share a
    // document.
    const auto moves = [this](const char *magazyn, const char *index, const char *symbol, const char *ilosc) {
        static int numer = 0;
        position(symbol, ++numer,
                 {{"MAGAZYN", Value(magazyn)}, {"INDEX", Value(index)}, {"ILOSC", Value(dec(ilosc))}});
    };
    const auto item = [this](const char *magazyn, const char *index, const char *stan) {
        add("TOWAR", {{"MAGAZYN", Value(magazyn)},
                      {"INDEX", Value(index)},
                      {"TOWAR", Value(true)},
                      {"STAN", Value(dec(stan))}});
    };
    const char *polish = "ĄĘŚĆŹŻŃÓŁA", *screw = "ŚRUBA M6 ŻÓŁTA ĄĘŚĆŹ"; // the fields' whole widths
    moves(polish, screw, "PZ ", "10");
    moves(polish, screw, "WZ ", "4");
    moves("M1", "B", "PZ ", "3");
    moves("M1", "B", "FW ", "2"); // an invoice moves no stock
    moves("M1", "B", "PZ ", "5"); // deleted below
    moves("M1", "C", "PZ ", "2");
    moves("M1", "CD", "PZ ", "7");
    ASSERT_GE(OTWORZZBIOR("OBROTYT"), 0);
    // The fifth move, the second receipt of B, is deleted so that B's positions add up to 3 and
    // match.
    ASSERT_TRUE(tablePool().table()->goTo(5));
    USUNREKORD();
    ZAMKNIJZBIOR();
    // Expected sums: the Polish item 10 − 4 = 6 and B 3 both match. C's 2 differs from 1 and is
    // the one finding. CD's 7 matches, since it is kept apart from C. E, with no positions and a
    // stock of 0, matches.
    item(polish, screw, "6");
    item("M1", "B", "3");
    item("M1", "C", "1");
    item("M1", "CD", "7");
    item("M1", "E", "0");
    EXPECT_EQ(
        texts(sprawdzBazeDanych()),
        (std::vector<std::string>{"Nie poprawiono: Dla towaru M1 C stan magazynowy 1.0000 jest inny niż "
                                  "aktualny stan wynikający z dokumentów 2.0000"}));
}

// Tables kept open between the walk's queries (once the data root's folders
// have settled) give the findings and the repairs of fresh opens.
TEST_F(RepairTest, TablesKeptOpenGiveWhatFreshOpensGive)
{
    add("DZIENNIK", {{"NUMER_DOK", Value("FZ/1")}, {"MIES_KS", Value(3)}, {"UID", Value("u1")}});
    add("WPISY", {{"NUMER_DOK", Value("FV/9")}, {"MIES_KS", Value(0)}, {"UID", Value("u2")}});
    // Odd numbers are PZ and even are WZ. Numbers 1 and 2 are posted, but only FZ/1 is in the
    // journal. Number 3 is gross-priced, number 4's positions have no date, and number 5 has no
    // positions.
    for (int numer = 1; numer <= 6; ++numer) {
        const char *symbol = numer % 2 ? "PZ " : "WZ ";
        header(symbol, numer,
               {{"STAN", Value(numer <= 2 ? 1 : 0)},
                {"FAKTURA", Value("FZ/" + std::to_string(numer))},
                {"CENA_BRT", Value(numer == 3)},
                {"WARTOSC_F", Value(dec("1"))}});
        if (numer == 5)
            continue; // no positions: the user keeps it
        for (const char *index : {"A", "B"})
            position(symbol, numer,
                     {{"DATA_DOK", numer == 4 ? Value(Date()) : Value(Date::fromYmd(2025, 3, 5))},
                      {"MAGAZYN", Value("M1")},
                      {"INDEX", Value(index)},
                      {"ILOSC", Value(dec("2"))},
                      {"CENA", Value(dec("10"))}});
    }
    // An orphan position, which the walk deletes.
    position("20 ", 7);
    for (const char *index : {"A", "B"})
        add("TOWAR", {{"MAGAZYN", Value("M1")},
                      {"INDEX", Value(index)},
                      {"TOWAR", Value(true)},
                      {"STAN", Value(dec(*index == 'A' ? "2" : "7"))}});
    // The data root is closed and copied before any walk, so the second walk repairs the same
    // unrepaired data the first one does.
    PULAZBIOROW::zamknijWszystkie();
    zv::testing::TempFolder copy{"tables-kept"};
    std::filesystem::copy(tmp.fsPath(), copy.fsPath(), std::filesystem::copy_options::recursive);

    // Returns the findings followed by one string per table holding every field of every row, so
    // the comparison covers both the messages and the repaired data.
    const auto walk = [this] {
        // Answer 2 keeps PZ 5, the only document without positions.
        ui->answers = {2};
        std::vector<std::string> out = texts(sprawdzBazeDanych());
        PULAZBIOROW::zamknijWszystkie();
        for (const char *table : {"WPISY", "DZIENNIK", "OBROTYD", "OBROTYT", "TOWAR"}) {
            EXPECT_GE(OTWORZZBIOR(table), 0);
            Table &t = *tablePool().table();
            std::string rows = table;
            for (Status s = t.goTop(); s.isOk() && !t.eof(); s = t.skip())
                for (int f = 0; f < t.fieldCount(); ++f)
                    rows += "|" + t.getText(f);
            out.push_back(rows);
            ZAMKNIJZBIOR();
        }
        return out;
    };
    const std::vector<std::string> fresh = walk(); // the folders were just made
    // Waits more than two seconds, so the second walk runs on folders that were not just created,
    // the condition named above the test.
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    // Points the data root at the untouched copy for the second walk.
    globals().set("KatalogKorzenia", Value(copy.path() + "/"));
    const std::vector<std::string> kept = walk();
    EXPECT_EQ(kept, fresh);
    // Seven is the five table dumps plus at least two findings.
    EXPECT_GE(fresh.size(), 7u) << "the walk finds what the fixture holds";
}

TEST_F(RepairTest, SummaryWindowListsTheFindings)
{
    pokazPodsumowanieNaprawiania({{"Poprawiono", "a"}, {"Usunięto", "b"}});
    auto window = gui().findWindow("Podsumowanie naprawiania bazy danych");
    ASSERT_NE(window, nullptr);
    // The summary window is expected at a width of 795, with exactly these three icon buttons in
    // this order.
    EXPECT_EQ(window->currentSize().width, 795);
    std::vector<std::string> captions;
    for (const auto &child : window->drawingArea()->children())
        if (child->className() == "PRZYCISKZIKONA")
            captions.push_back(child->caption());
    EXPECT_EQ(captions, (std::vector<std::string>{"OK", "Drukuj", "Pomoc techniczna"}));
}

} // namespace
} // namespace zv::test
