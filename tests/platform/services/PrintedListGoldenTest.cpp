// A printed list as the month-end close prints its book, read back by
// common tools: its text as `pdftotext -layout` gives it and its pages as
// `pdftoppm` draws them at 100 dpi in grey, against the text and pictures
// of the same list printed through Pango layouts cell by cell (the files in
// golden/). The renderer may change its PDF bytes, never what they show.
#include "platform/os/FileSystem.h"
#include "platform/services/PdfDocument.h"

#include "support/PdfTools.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace zv;
using zv::testing::runTool;

namespace {

const std::string kGolden = std::string(ZV_SOURCE_DIR) + "/tests/platform/services/golden/";

// A book of 36 entries across a lying page: amounts right-aligned, dates
// and document numbers kept whole, names with Polish letters, descriptions
// that break over lines, blank cells, texts repeated often and once.
PrintedList book()
{
    PrintedList list;
    list.title = "Podatkowa Księga Przychodów i Rozchodów 06-2026";
    list.details = {{"Podatnik", "Paweł Gęślą, NIP 526-000-12-46"}, {"Okres", "czerwiec 2026"}};
    list.headings = {"Lp.",
                     "Data zdarzenia gospodarczego",
                     "Nr dowodu księgowego",
                     "Kontrahent",
                     "Opis zdarzenia gospodarczego",
                     "Wartość sprzedanych towarów i usług",
                     "Zakup towarów handlowych i materiałów",
                     "Razem wydatki",
                     "Uwagi"};
    list.widths = {4, 10, 14, 22, 30, 12, 12, 12, 10};
    list.landscape = true;
    const char *const partners[] = {"Źródło Łąka Sp. z o.o.", "Jan Nowak", "Żółć i Syn S.A.",
                                    "Przedsiębiorstwo Handlowo-Usługowe ĆMA Bożena Ślęzak"};
    const char *const descriptions[] = {"Sprzedaż towarów", "Zakup towarów handlowych",
                                        "Sprzedaż usług transportowych na trasie Łódź - Gdańsk wraz z "
                                        "rozładunkiem i ubezpieczeniem ładunku",
                                        "Opłata", ""};
    for (int e = 1; e <= 36; ++e) {
        const bool sale = e % 3 != 0;
        const std::string amount = std::to_string(e * 137 % 9000) + "," + std::to_string(10 + e % 90);
        const std::string thousands =
            std::to_string(e % 7 + 1) + " " + std::to_string(100 + e * 7 % 900) + ",00";
        list.rows.push_back({std::to_string(e),
                             "2026-06-" + std::string(e % 28 < 9 ? "0" : "") + std::to_string(e % 28 + 1),
                             (sale ? "FV/" : "FZ/") + std::to_string(e) + "/06/2026", partners[e % 4],
                             descriptions[e % 5], sale ? (e % 4 == 0 ? thousands : amount) : "",
                             sale ? "" : amount, sale ? "" : amount, e % 11 == 0 ? "korekta" : ""});
    }
    list.rows.push_back({"", "", "", "", "Razem strona", "123 456,78", "9 876,54", "9 876,54", ""});
    return list;
}

std::string fileText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A binary grey map (P5) as its size and pixels.
struct Picture {
    int width = 0, height = 0;
    std::string pixels;
};

Picture pictureOf(const std::string &pgm)
{
    Picture p;
    std::istringstream in(pgm);
    std::string magic;
    int maxValue = 0;
    in >> magic >> p.width >> p.height >> maxValue;
    in.get(); // the one white space before the pixels
    if (magic != "P5" || maxValue != 255)
        return {};
    p.pixels.assign(std::istreambuf_iterator<char>(in), {});
    return p;
}

// The page of the PDF file as pdftoppm draws it at 100 dpi in grey.
Picture drawnPage(const zv::testing::TempFolder &tmp, const std::string &pdf, int page)
{
    const std::string n = std::to_string(page);
    const std::string root = tmp / ("strona-" + n);
    if (runTool({"pdftoppm", "-r", "100", "-gray", "-f", n, "-l", n, "-singlefile", pdf, root}).exitCode != 0)
        return {};
    return pictureOf(fileText(root + ".pgm"));
}

// A page of the golden pictures (kept compressed).
Picture goldenPage(int page)
{
    return pictureOf(
        runTool({"gzip", "-dc", kGolden + "printed-list-" + std::to_string(page) + ".pgm.gz"}).out);
}

std::size_t differingPixels(const Picture &a, const Picture &b)
{
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        differ += a.pixels[i] != b.pixels[i];
    return differ;
}

TEST(PrintedListGolden, TheBookReadsAndLooksAsPrintedLayoutByLayout)
{
    zv::testing::TempFolder tmp("printed-list");
    const std::string pdf = tmp / "ksiega.pdf";
    ASSERT_TRUE(os::replaceFileAtomically(pdf, listToPdf(book())).isOk());

    const auto text = zv::testing::pdfText(pdf);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, fileText(kGolden + "printed-list.txt"));

    const auto info = runTool({"pdfinfo", pdf});
    ASSERT_NE(info.out.find("Pages:           3\n"), std::string::npos) << info.out;
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const Picture drawn = drawnPage(tmp, pdf, page);
        const Picture golden = goldenPage(page);
        ASSERT_GT(golden.pixels.size(), 0u);
        ASSERT_EQ(drawn.width, golden.width);
        ASSERT_EQ(drawn.height, golden.height);
        ASSERT_EQ(drawn.pixels.size(), golden.pixels.size());
        EXPECT_EQ(differingPixels(drawn, golden), 0u);
    }
}

} // namespace
