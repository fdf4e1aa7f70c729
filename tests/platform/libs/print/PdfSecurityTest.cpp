// Password-protected PDF files: only the right password opens them, their
// text is unreadable without it, and a common PDF tool opens them too.
#include "platform/libs/print/PdfSecurity.h"
#include "platform/libs/print/Druk.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Session.h"
#include "platform/ui/ListPrint.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace zv;

namespace {

PrintedList sample()
{
    PrintedList list;
    list.title = "Zestawienie";
    list.headings = {"Numer", "Kwota"};
    list.widths = {20, 12};
    list.rows = {{"FV/1/03", "1 250,00"}, {"FV/2/03", "12,50"}};
    return list;
}

TEST(PdfSecurity, OnlyThePasswordOpensTheDocument)
{
    const std::string plain = listToPdf(sample());
    for (const std::string &password :
         std::vector<std::string>{"tajne", "z blankiem w srodku", std::string(32, 'x')}) {
        const std::string pdf = encryptPdf(plain, password);
        EXPECT_TRUE(pdfOpensWith(pdf, password)) << password;
        EXPECT_FALSE(pdfOpensWith(pdf, "a" + password)) << password;
        EXPECT_FALSE(pdfOpensWith(pdf, "")) << password;
        EXPECT_EQ(pdf.find("FV/1/03"), std::string::npos) << password;
        EXPECT_NE(decryptedPdfStream(pdf, password, 6).find("(FV/1/03)"), std::string::npos) << password;
    }
    // No password: the document as it was.
    EXPECT_EQ(encryptPdf(plain, ""), plain);
    EXPECT_FALSE(pdfOpensWith(plain, ""));
}

TEST(PdfSecurity, ACommonToolOpensTheDocumentWithThePassword)
{
    if (std::system("qpdf --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "qpdf is not installed";
    zv::testing::TempFolder tmp("pdf-security");
    const std::string file = tmp / "a.pdf", out = tmp / "b.pdf";
    ASSERT_TRUE(os::replaceFileAtomically(file, encryptPdf(listToPdf(sample()), "tajne")).isOk());
    EXPECT_EQ(std::system(("qpdf --password=tajne --check '" + file + "' >/dev/null 2>&1").c_str()), 0);
    EXPECT_NE(std::system(("qpdf --password=zle --check '" + file + "' >/dev/null 2>&1").c_str()), 0);
    ASSERT_EQ(std::system(("qpdf --password=tajne --decrypt --qdf '" + file + "' '" + out + "'").c_str()), 0);
    auto decrypted = os::readWholeFile(out);
    ASSERT_TRUE(decrypted);
    EXPECT_NE(decrypted->find("(FV/1/03)"), std::string::npos);
}

TEST(Druk, AutomaticModeWritesTheFileAndLeavesItsName)
{
    resetSession();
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

    // A second printout under the same title (a correction after its
    // original) keeps its own file; the first stays as it was.
    auto second = drukujDokument(sample(), "Ewidencja: 03/2026");
    ASSERT_TRUE(second) << second.status().message();
    EXPECT_EQ(*second, tmp.path() + "/wyniki/Ewidencja_ 03_2026 (2).pdf");
    EXPECT_EQ(os::readWholeFile(*path).value(), *pdf);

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
