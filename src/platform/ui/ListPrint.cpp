#include "platform/ui/ListPrint.h"

#include "platform/os/Process.h"
#include "platform/runtime/CodePage.h"
#include "platform/ui/Browser.h"
#include "platform/ui/Gui.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace zv {
namespace {

constexpr int kPageWidth = 595; // A4 in points
constexpr int kPageHeight = 842;
constexpr int kMargin = 40;
constexpr int kLineHeight = 12;
constexpr int kFontSize = 9;
constexpr double kCharWidth = 5.0; // points per character of a column's width

// Glyph names of the Polish letters at their code page 1250 bytes; the rest
// of the page reads as WinAnsi.
constexpr const char *kDifferences =
    "[140 /Sacute 143 /Zacute 156 /sacute 159 /zacute 163 /Lslash 165 /Aogonek "
    "175 /Zdotaccent 179 /lslash 185 /aogonek 191 /zdotaccent 198 /Cacute "
    "202 /Eogonek 209 /Nacute 230 /cacute 234 /eogonek 241 /nacute]";

// A PDF string literal of the text in code page 1250.
std::string pdfString(const std::string &utf8)
{
    std::string bytes = encode(utf8, CodePage::Cp1250).bytes;
    std::string out = "(";
    for (char c : bytes) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + ")";
}

std::string fitted(const std::string &cell, int width)
{
    // Cells are cut to their column so that columns never overlap.
    std::string out;
    int chars = 0;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(cell[i]);
        if ((c & 0xC0) != 0x80 && ++chars > width)
            break;
        out += cell[i];
    }
    return out;
}

} // namespace

std::string listToPdf(const PrintedList &list)
{
    // Lay the lines out into pages first.
    std::vector<std::string> pages;
    std::string content;
    int y = 0;
    auto line = [&](const std::vector<std::string> &cells, bool bold) {
        double x = kMargin;
        content += bold ? "/F2 " : "/F1 ";
        content += std::to_string(kFontSize) + " Tf\n";
        for (std::size_t c = 0; c < cells.size(); ++c) {
            int width = c < list.widths.size() ? std::max(list.widths[c], 1) : 10;
            content += "BT " + std::to_string(static_cast<int>(x)) + " " + std::to_string(y) + " Td " +
                       pdfString(fitted(cells[c], width)) + " Tj ET\n";
            x += width * kCharWidth + 6;
        }
        y -= kLineHeight;
    };
    auto startPage = [&] {
        content.clear();
        y = kPageHeight - kMargin;
        line({list.title}, true);
        y -= kLineHeight / 2;
        line(list.headings, true);
    };
    startPage();
    for (const auto &row : list.rows) {
        if (y < kMargin) {
            pages.push_back(content);
            startPage();
        }
        line(row, false);
    }
    pages.push_back(content);

    // Objects: 1 catalog, 2 pages, 3 and 4 fonts, then a page and its content per page.
    std::vector<std::string> objects;
    std::string kids;
    for (std::size_t i = 0; i < pages.size(); ++i)
        kids += std::to_string(5 + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    for (const char *font : {"Helvetica", "Helvetica-Bold"})
        objects.push_back(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + font +
                          " /Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences " +
                          kDifferences + " >> >>");
    for (std::size_t i = 0; i < pages.size(); ++i) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(kPageWidth) + " " +
                          std::to_string(kPageHeight) +
                          "] /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> " + "/Contents " +
                          std::to_string(6 + 2 * i) + " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(pages[i].size()) + " >>\nstream\n" + pages[i] +
                          "endstream");
    }
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

Result<std::string> printDocument(const PrintedList &document, const std::string &name)
{
    static std::atomic<int> counter{0};
    namespace fs = std::filesystem;
    fs::path folder = fs::path(os::tempFolder()) /
                      ("zv-druk-" + std::to_string(os::processId()) + "-" + std::to_string(++counter));
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        return Status::ioError(folder.string() + ": " + error.message());
    // The name names the file; characters a file name cannot hold become '_'.
    std::string fileName = name.empty() ? "Lista" : name;
    for (char &c : fileName) {
        if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
            c == '|')
            c = '_';
    }
    fs::path file = folder / (fileName + ".pdf");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << listToPdf(document);
        out.flush();
        if (!out)
            return Status::ioError(file.string() + ": the list could not be written");
    }
    PrintRequest request;
    request.title = document.title.empty() ? fileName : document.title;
    request.files.push_back({file.string(), false});
    if (Result<PrintOutcome> printed = gui().frontEnd().print(request); !printed)
        return printed.status();
    return file.string();
}

Result<std::string> printList(Browser &browser, const std::string &title)
{
    PrintedList list;
    list.title = title;
    list.headings = browser.headings();
    for (const std::string &heading : list.headings)
        list.widths.push_back(std::max<int>(static_cast<int>(heading.size()), 10));
    for (int row = 1; row <= browser.rowCount(); ++row)
        list.rows.push_back(browser.rowTexts(row));
    for (std::size_t c = 0; c < list.widths.size() && c < browser.columnWidths().size(); ++c)
        list.widths[c] = std::max(browser.columnWidths()[c], 1);
    return printDocument(list, title);
}

} // namespace zv
