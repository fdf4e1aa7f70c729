// Printed PDF documents: Polish letters exact in embedded fonts, the title
// across the page, amounts right-aligned, and password protection that only
// the whole password opens, checked with common PDF tools.
#include "platform/libs/print/Druk.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Globals.h"
#include "platform/runtime/Session.h"
#include "platform/services/PdfPassword.h"
#include "platform/ui/ListPrint.h"

#include "support/PdfTools.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>

using namespace zv;
using zv::testing::pdfText;
using zv::testing::qpdfChecksEncrypted;
using zv::testing::runTool;

namespace {

PrintedList sample()
{
    PrintedList list;
    list.title = "Zestawienie należności za marzec - Źródło Łąka Spółka Żółć";
    list.details = {{"Podatnik", "Paweł Gęślą"}};
    list.headings = {"Numer", "Kontrahent", "Kwota"};
    list.widths = {12, 30, 12};
    list.rows = {{"FV/1/03", "Zażółć gęślą jaźń", "1 250,00"}, {"FV/2/03", "ŚĆŃÓŁĘĄŻŹ", "12,50"}};
    return list;
}

std::string written(const zv::testing::TempFolder &tmp, const std::string &name, const std::string &pdf)
{
    const std::string file = tmp / name;
    EXPECT_TRUE(os::replaceFileAtomically(file, pdf).isOk());
    return file;
}

TEST(Pdf, PolishLettersTitleAndAmountsAsPrinted)
{
    zv::testing::TempFolder tmp("pdf-layout");
    const std::string file = written(tmp, "a.pdf", listToPdf(sample()));
    auto text = pdfText(file);
    ASSERT_TRUE(text);
    // The whole title on one line, every letter exact.
    EXPECT_NE(text->find(sample().title), std::string::npos) << *text;
    for (const char *cell : {"Paweł Gęślą", "Zażółć gęślą jaźń", "ŚĆŃÓŁĘĄŻŹ", "Strona 1 z 1"})
        EXPECT_NE(text->find(cell), std::string::npos) << cell << "\n" << *text;
    // The amounts end in one column.
    std::istringstream lines(*text);
    std::vector<std::size_t> ends;
    for (std::string line; std::getline(lines, line);) {
        for (const char *amount : {"1 250,00", "12,50"}) {
            const std::size_t at = line.find(amount);
            if (at != std::string::npos && line.find("FV/") != std::string::npos)
                ends.push_back(at + std::string(amount).size());
        }
    }
    ASSERT_EQ(ends.size(), 2u) << *text;
    EXPECT_EQ(ends[0], ends[1]) << *text;
    // Every font is embedded with its Unicode map.
    const auto fonts = runTool({"pdffonts", file});
    ASSERT_EQ(fonts.exitCode, 0);
    std::istringstream fontLines(fonts.out);
    int count = 0;
    for (std::string line; std::getline(fontLines, line);) {
        if (line.find("DejaVu") == std::string::npos)
            continue;
        ++count;
        EXPECT_NE(line.find("yes yes yes"), std::string::npos) << line;
    }
    EXPECT_GE(count, 1) << fonts.out;
}

// How wide each word is drawn, as a common tool reads the page: a word cut
// short with an ellipsis still reads as the whole word, but is drawn narrower.
std::map<std::string, double> drawnWidths(const std::string &file)
{
    const auto run = runTool({"pdftotext", "-bbox", file, "-"});
    EXPECT_EQ(run.exitCode, 0);
    static const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
    std::map<std::string, double> widths;
    for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), word); it != std::sregex_iterator();
         ++it)
        widths[(*it)[3]] = std::stod((*it)[2]) - std::stod((*it)[1]);
    return widths;
}

// A column narrower in characters than a word of its heading (a tick column
// headed "Domyślne") is widened to that word, even among many wide columns;
// a heading longer than its column breaks into lines between its words. No
// heading is cut: every word is drawn at least as wide as its letters need
// in the bold heading font (4.5 points a letter is well under any of these).
TEST(Pdf, HeadingsAreNeverCut)
{
    zv::testing::TempFolder tmp("pdf-headings");
    const struct {
        const char *name;
        std::vector<std::string> headings;
        std::vector<int> widths;
    } cases[] = {
        {"tick column", {"Domyślne", "Nazwisko", "Imię"}, {3, 20, 20}},
        {"among many",
         {"Domyślne", "Kolumna A", "Kolumna B", "Kolumna C", "Kolumna D", "Kolumna E"},
         {3, 40, 40, 40, 40, 40}},
        {"long heading", {"Data zapłaty należnego podatku", "Nazwisko"}, {4, 30}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PrintedList list;
        list.title = "Nagłówki";
        list.headings = c.headings;
        list.widths = c.widths;
        list.rows = {std::vector<std::string>(c.headings.size(), "x")};
        const std::string file = written(tmp, std::string(c.name) + ".pdf", listToPdf(list));
        const auto drawn = drawnWidths(file);
        for (const std::string &h : c.headings) {
            std::istringstream words(h);
            for (std::string w; words >> w;) {
                const auto at = drawn.find(w);
                ASSERT_NE(at, drawn.end()) << w;
                const auto letters =
                    std::count_if(w.begin(), w.end(), [](char ch) { return (ch & 0xC0) != 0x80; });
                EXPECT_GE(at->second, 4.5 * letters) << w;
            }
        }
    }
}

// Identifiers and amounts print whole while the page has room, however
// few characters the list gave their column: the partner list as the program
// lays it out (its columns 20, 20, 12, 12, 10 and 40 characters wide), a
// bank list with long account numbers, and a wide list that only fits a
// lying page. Long text breaks into lines and loses no word.
TEST(Pdf, IdentifiersAndAmountsArePrintedWhole)
{
    zv::testing::TempFolder tmp("pdf-whole");
    const std::string longName = "Przedsiębiorstwo Handlowo-Usługowe Zażółć Gęślą Jaźń Spółka Jawna";
    const struct {
        const char *name;
        std::vector<std::string> headings;
        std::vector<int> widths;
        std::vector<std::vector<std::string>> rows;
        bool landscape;
    } cases[] = {
        {"partner list",
         {"Nazwisko", "Imię", "NIP", "PESEL", "Kod tytułu\rubezpieczeń", "Udział"},
         {20, 20, 12, 12, 10, 40},
         {{"Kowalski", "Jan", "7251801126", "85051212345", "0510", "1/2"},
          {"Nowak", "Anna", "725-18-01-126", "90010112345", "0570", "1/2"}},
         false},
        {"accounts and amounts",
         {"Bank", "Numer rachunku", "REGON", "Kod", "Saldo"},
         {30, 8, 5, 3, 4},
         {{longName, "PL61 1090 1014 0000 0712 1981 2874", "123456785", "00-950", "1 234 567,89"},
          {"Bank", "61109010140000071219812874", "12345678512347", "90-001", "-12,50 zł"}},
         false},
        {"wide list",
         {"Nazwa", "Rachunek", "Rachunek VAT", "NIP", "PESEL", "REGON", "Kwota", "Podatek"},
         {10, 4, 4, 4, 4, 4, 4, 4},
         {{"Firma", "PL61 1090 1014 0000 0712 1981 2874", "PL27 1140 2004 0000 3002 0135 5387", "7251801126",
           "85051212345", "12345678512347", "12 345 678,90", "2 839 505,00"}},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PrintedList list;
        list.title = "Lista";
        list.headings = c.headings;
        list.widths = c.widths;
        list.rows = c.rows;
        EXPECT_EQ(fitsUpright(list), !c.landscape);
        list.landscape = !fitsUpright(list);
        const std::string file = written(tmp, std::string(c.name) + ".pdf", listToPdf(list));
        const auto text = pdfText(file);
        ASSERT_TRUE(text);
        for (const auto &row : c.rows) {
            for (const std::string &cell : row) {
                if (cell == longName)
                    continue;
                EXPECT_NE(text->find(cell), std::string::npos) << cell << "\n" << *text;
            }
        }
        EXPECT_EQ(text->find("\u2026"), std::string::npos) << *text; // no ellipsis anywhere
        if (c.rows.front().front() == longName) {
            // A long word may break at its hyphen; no part of it is lost.
            std::string spaced = longName;
            std::replace(spaced.begin(), spaced.end(), '-', ' ');
            std::istringstream words(spaced);
            for (std::string word; words >> word;)
                EXPECT_NE(text->find(word), std::string::npos) << word;
        }
    }
}

// Each cell is measured once: the page fit's measures serve the printing of
// the same list, and a list printed after the fit of another one is measured
// afresh. Either way the pages read the same as a list printed on its own:
// long text breaks into the same lines, the rows fill the same pages.
TEST(Pdf, ListReadsTheSameWhetherItsPageFitWasMeasuredFirst)
{
    zv::testing::TempFolder tmp("pdf-measured-once");
    const std::string longName = "Przedsiębiorstwo Handlowo-Usługowe Zażółć Gęślą Jaźń Spółka Jawna";
    PrintedList book;
    book.title = "Księga - czerwiec";
    book.headings = {"Lp.",      "Data zdarzenia", "Kontrahent", "Opis zdarzenia gospodarczego",
                     "Przychód", "Uwagi"};
    book.widths = {4, 10, 20, 20, 10, 8};
    for (int i = 1; i <= 120; ++i)
        book.rows.push_back({std::to_string(i), "2025-06-" + std::to_string(10 + i % 20),
                             i % 11 ? "Jan Kowalski " + std::to_string(i % 7) : longName,
                             i % 4 ? "Sprzedaż towarów" : "Zakup materiałów biurowych i usług transportowych",
                             std::to_string(i * 13) + ",00", i % 9 ? "" : "korekta\nz dnia"});
    PrintedList wide;
    wide.title = "Rachunki";
    wide.headings = {"Nazwa", "Rachunek", "Rachunek VAT", "NIP", "PESEL", "REGON", "Kwota"};
    wide.widths = {10, 4, 4, 4, 4, 4, 4};
    for (int i = 0; i < 30; ++i)
        wide.rows.push_back({i % 3 ? "Firma" : longName, "PL61 1090 1014 0000 0712 1981 2874",
                             "PL27 1140 2004 0000 3002 0135 5387", "7251801126", "85051212345",
                             "12345678512347", "12 345 678,90"});
    const struct {
        const char *name;
        PrintedList list;
        bool landscape;
    } cases[] = {{"book over pages", book, false}, {"wide list", wide, true}, {"two rows", sample(), false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PrintedList list = c.list;
        list.landscape = c.landscape;
        const auto alone = pdfText(written(tmp, "alone.pdf", listToPdf(list)));
        EXPECT_EQ(fitsUpright(list), !c.landscape);
        const auto afterFit = pdfText(written(tmp, "after-fit.pdf", listToPdf(list)));
        EXPECT_EQ(fitsUpright(sample()), true);
        const auto afterOtherFit = pdfText(written(tmp, "after-other-fit.pdf", listToPdf(list)));
        ASSERT_TRUE(alone && afterFit && afterOtherFit);
        EXPECT_EQ(*afterFit, *alone);
        EXPECT_EQ(*afterOtherFit, *alone);
        for (const auto &row : list.rows)
            EXPECT_NE(alone->find(row.front() == longName ? "Handlowo-" : row.front()), std::string::npos);
    }
    // The book breaks its long text into lines and spans pages.
    const auto text = pdfText(written(tmp, "book.pdf", listToPdf(book)));
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("Strona 3 z "), std::string::npos) << *text;
    EXPECT_EQ(text->find("\u2026"), std::string::npos) << *text; // nothing cut
}

TEST(Pdf, OnlyTheWholePasswordOpensTheDocument)
{
    zv::testing::TempFolder tmp("pdf-password");
    const std::string plain = listToPdf(sample());
    const std::string long100(100, 'k');
    std::string polish100;
    for (int i = 0; i < 50; ++i)
        polish100 += "żó";
    const struct {
        std::string password;
        std::string wrong; // shares the beginning
    } cases[] = {
        {"tajne", "tajna"},
        {"zażółć gęślą jaźń", "zazolc gesla jazn"},
        {long100, std::string(32, 'k') + "x" + std::string(67, 'k')},
        {std::string(32, 'k') + "A", std::string(32, 'k') + "B"},
        {polish100.substr(0, 60), polish100.substr(0, 60) + "x"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.password);
        auto pdf = encryptPdf(plain, c.password);
        ASSERT_TRUE(pdf) << pdf.status().message();
        const std::string file = written(tmp, std::to_string(++n) + ".pdf", *pdf);
        EXPECT_TRUE(qpdfChecksEncrypted(file, c.password));
        auto text = pdfText(file, c.password);
        ASSERT_TRUE(text);
        EXPECT_NE(text->find("Zażółć gęślą jaźń"), std::string::npos);
        EXPECT_FALSE(pdfText(file, c.wrong));
        EXPECT_FALSE(pdfText(file, ""));
        EXPECT_TRUE(pdfOpensWith(*pdf, c.password));
        EXPECT_FALSE(pdfOpensWith(*pdf, c.wrong));
        EXPECT_EQ(pdf->find("FV/1/03"), std::string::npos);
        // The copy for a print service: open without a password, the same text.
        const auto opened = decryptPdf(*pdf, c.password);
        ASSERT_TRUE(opened) << opened.status().message();
        const auto openText = pdfText(written(tmp, std::to_string(n) + "-open.pdf", *opened), "");
        ASSERT_TRUE(openText);
        EXPECT_NE(openText->find("Zażółć gęślą jaźń"), std::string::npos);
        EXPECT_FALSE(decryptPdf(*pdf, c.wrong));
    }
    EXPECT_EQ(*decryptPdf(plain, "bez znaczenia"), plain);
    // No password: the document as it was; not a PDF: an error.
    EXPECT_EQ(*encryptPdf(plain, ""), plain);
    EXPECT_FALSE(pdfOpensWith(plain, ""));
    EXPECT_FALSE(encryptPdf("nie pdf", "x"));
}

TEST(Druk, AutomaticModeWritesTheFileAndLeavesItsName)
{
    resetSession();
    zacznijSerieDrukowPDF();
    zv::testing::TempFolder tmp("druk-auto");
    declarePrintGlobals();
    Globals &g = globals();
    g.set("lDrukPDFAutomatyczny", true);
    g.set("cDrukPDFAutomatyczny", tmp.path() + "/wyniki");
    g.set("cDrukPDFHaslo", "h");
    auto path = drukujDokument(sample(), "Ewidencja: 03/2026");
    ASSERT_TRUE(path) << path.status().message();
    EXPECT_EQ(*path, tmp.path() + "/wyniki/Ewidencja_ 03_2026.pdf");
    EXPECT_EQ(g.text("cDrukPDFNazwaPliku"), *path);
    auto pdf = os::readWholeFile(*path);
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(pdfOpensWith(*pdf, "h"));
    EXPECT_TRUE(qpdfChecksEncrypted(*path, "h"));

    // Another printout of the same name in the series keeps its own file;
    // a new series writes over the old files.
    auto second = drukujDokument(sample(), "Ewidencja: 03/2026");
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, tmp.path() + "/wyniki/Ewidencja_ 03_2026 (2).pdf");
    EXPECT_TRUE(os::fileExists(*path));
    zacznijSerieDrukowPDF();
    EXPECT_EQ(*drukujDokument(sample(), "Ewidencja: 03/2026"), *path);

    // A folder that cannot be made: no file, no name left behind.
    ASSERT_TRUE(os::replaceFileAtomically(tmp / "plik", "x").isOk());
    g.set("cDrukPDFAutomatyczny", tmp.path() + "/plik/pod");
    EXPECT_FALSE(drukujDokument(sample(), "Inny"));
    EXPECT_EQ(g.text("cDrukPDFNazwaPliku"), "");
    resetSession();
}

TEST(Druk, AmountsAreShownWithBlanksAndAComma)
{
    const std::pair<Decimal, const char *> cases[] = {{Decimal::fromUnits(125000, 2), "1 250,00"},
                                                      {Decimal(0), "0,00"},
                                                      {Decimal::fromUnits(-1250, 2), "-12,50"},
                                                      {Decimal::fromUnits(123456789, 2), "1 234 567,89"},
                                                      {Decimal::fromUnits(5, 3), "0,01"}};
    for (const auto &[amount, text] : cases)
        EXPECT_EQ(ZLOTY(amount), text);
}

} // namespace
