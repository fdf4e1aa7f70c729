#include "platform/services/PdfTextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cairo-pdf.h>

#include <string>

namespace {

cairo_status_t discard(void *, const unsigned char *, unsigned int)
{
    return CAIRO_STATUS_SUCCESS;
}

// A list's cells measured on a PDF page of their own.
zv::MeasuredCells measuredOnAPage(const zv::PrintedList &list)
{
    cairo_surface_t *surface = cairo_pdf_surface_create_for_stream(discard, nullptr, 595.28, 841.89);
    cairo_t *cr = cairo_create(surface);
    zv::MeasuredCells cells;
    {
        zv::TextLayouts layouts(cr);
        cells = zv::measureCells(layouts, list);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return cells;
}

} // namespace

// Texts that repeat from row to row (dates, zero amounts, names) are shaped
// once; each cell still measures exactly as the same text does alone.
TEST(PdfTextLayout, ARepeatedTextMeasuresAsItDoesAlone)
{
    zv::PrintedList list;
    list.headings = {"Lp.", "Data", "Kontrahent", "Kwota"};
    const char *names[] = {"Jan Kowalski", "Przedsiębiorstwo Handlowo-Usługowe Zażółć Gęślą Jaźń", "   ",
                           "5260001246"};
    for (int i = 1; i <= 40; ++i)
        list.rows.push_back({std::to_string(i % 7), "2026-06-" + std::to_string(10 + i % 3), names[i % 4],
                             i % 2 ? "0,00 zł" : "1 250,00 zł"});
    const zv::MeasuredCells together = measuredOnAPage(list);
    ASSERT_EQ(together.rowCount(), list.rows.size());
    for (std::size_t r = 0; r < list.rows.size(); ++r) {
        for (std::size_t c = 0; c < list.rows[r].size(); ++c) {
            SCOPED_TRACE(list.rows[r][c]);
            zv::PrintedList alone;
            alone.rows = {{list.rows[r][c]}};
            const zv::CellMeasure expected = measuredOnAPage(alone).at(0, 0);
            const zv::CellMeasure &got = together.at(r, c);
            EXPECT_EQ(got.width, expected.width);
            EXPECT_EQ(got.height, expected.height);
            EXPECT_EQ(got.widestWord, expected.widestWord);
            EXPECT_EQ(got.blank, expected.blank);
            EXPECT_EQ(got.amount, expected.amount);
            EXPECT_EQ(got.keptWhole, expected.keptWhole);
            // Its uses are the cells holding the same text.
            int uses = 0;
            for (const auto &other : list.rows)
                uses += static_cast<int>(std::count(other.begin(), other.end(), list.rows[r][c]));
            EXPECT_EQ(got.uses, uses);
        }
    }
}
