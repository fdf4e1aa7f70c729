#include "platform/services/PdfDocument.h"

#include "platform/services/PdfTextLayout.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <optional>
#include <string_view>
#include <utility>

namespace zv {
namespace {

constexpr double kA4Short = 595.28; // points
constexpr double kA4Long = 841.89;
constexpr double kMargin = 36;
constexpr double kRowHeight = 13;
constexpr double kGap = 6; // between columns

template <typename T, void (*Free)(T *)>
struct Deleter {
    void operator()(T *p) const { Free(p); }
};
using Surface = std::unique_ptr<cairo_surface_t, Deleter<cairo_surface_t, cairo_surface_destroy>>;
using Context = std::unique_ptr<cairo_t, Deleter<cairo_t, cairo_destroy>>;

cairo_status_t append(void *closure, const unsigned char *data, unsigned int length)
{
    static_cast<std::string *>(closure)->append(reinterpret_cast<const char *>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

double points(int pangoUnits)
{
    return static_cast<double>(pangoUnits) / PANGO_SCALE;
}

// Draws the text with its top-left corner at (x, y) in a box `width` wide;
// a text drawn many times over keeps its layout (`kept`).
void draw(cairo_t *cr, TextLayouts &layouts, const Text &t, double x, double y, double width,
          bool kept = false)
{
    PangoLayout *layout = kept ? layouts.laidOutKept(t, width) : layouts.laidOut(t, width);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
}

// Adds the glyphs with the layout's top-left corner at (x, y), `shift` Pango
// units to the right. Pango starts from the current point as Cairo keeps
// it (in fixed point), and so does this.
void addAt(cairo_t *cr, PageGlyphs &page, const GlyphRuns &glyphs, const std::string &text, double x,
           double y, int shift)
{
    cairo_move_to(cr, x, y);
    cairo_get_current_point(cr, &x, &y);
    page.add(glyphs, text, x, y, shift);
}

// Has Pango draw the text after the glyphs gathered so far: Cairo places
// each glyph of a PDF text run relative to the one before it, so the order
// of drawing decides a glyph's place to a fraction of a point.
void drawAfter(cairo_t *cr, PageGlyphs &page, TextLayouts &layouts, const Text &t, double x, double y,
               double width, bool kept = false)
{
    page.draw(cr);
    draw(cr, layouts, t, x, y, width, kept);
}

// Adds the glyphs taken from the layout of `t` in a box `width` wide, or
// has Pango draw it where they are not plain glyphs.
void place(cairo_t *cr, TextLayouts &layouts, PageGlyphs &page, const GlyphRuns *glyphs, const Text &t,
           double x, double y, double width)
{
    if (glyphs != nullptr)
        addAt(cr, page, *glyphs, t.text, x, y, 0);
    else
        drawAfter(cr, page, layouts, t, x, y, width);
}

// A cell text standing this many times in the list keeps its layout.
constexpr int kDrawnOftenEnough = 8;

Text heading(const std::string &text, bool right)
{
    return {text, 9, true, right ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT, true};
}

std::size_t columnCount(const PrintedList &list)
{
    return std::max(list.headings.size(), list.rows.empty() ? 0 : list.rows.front().size());
}

void rule(cairo_t *cr, double x0, double x1, double y, double width)
{
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x0, y);
    cairo_line_to(cr, x1, y);
    cairo_stroke(cr);
}

// The width a column needs at least: the widest word of its heading, the
// whole of its widest identifier or amount, and of a text cell its widest
// word up to a quarter of the page (longer words break).
std::vector<double> leastWidths(TextLayouts &layouts, const PrintedList &list, const MeasuredCells &cells,
                                std::size_t n, double available)
{
    std::vector<double> least(n, 0);
    for (std::size_t c = 0; c < n && c < list.headings.size(); ++c)
        least[c] = layouts.widestWord(list.headings[c], true);
    for (std::size_t r = 0; r < cells.rowCount(); ++r) {
        for (std::size_t c = 0; c < n && c < cells.cellCount(r); ++c) {
            const CellMeasure &m = cells.at(r, c);
            if (m.blank)
                continue;
            const double need = m.keptWhole ? points(m.width) : std::min(m.widestWord, available / 4);
            least[c] = std::max(least[c], need);
        }
    }
    return least;
}

// Where each column starts and how wide it is: the columns share the width
// between the margins by their widths in characters, and none is narrower
// than it needs at least (see leastWidths).
std::vector<std::pair<double, double>> columns(TextLayouts &layouts, const PrintedList &list,
                                               const MeasuredCells &cells, double available)
{
    const std::size_t n = columnCount(list);
    std::vector<double> weights(n, 10);
    for (std::size_t c = 0; c < n && c < list.widths.size(); ++c)
        weights[c] = std::max(list.widths[c], 1);
    const std::vector<double> least = leastWidths(layouts, list, cells, n, available);
    const double usable = available - kGap * (n > 0 ? n - 1 : 0);
    // Columns held at their least width leave the rest to the others; a
    // column held once stays held, so this ends within n rounds.
    std::vector<double> widths(n);
    std::vector<bool> held(n, false);
    for (bool again = true; again;) {
        again = false;
        double room = usable, weight = 0;
        for (std::size_t c = 0; c < n; ++c)
            held[c] ? room -= least[c] : weight += weights[c];
        for (std::size_t c = 0; c < n; ++c) {
            widths[c] = held[c] ? least[c] : std::max(room, 0.0) * weights[c] / std::max(weight, 1.0);
            if (!held[c] && widths[c] < least[c]) {
                held[c] = true;
                again = true;
            }
        }
    }
    std::vector<std::pair<double, double>> out;
    double x = kMargin;
    for (double width : widths) {
        out.emplace_back(x, width);
        x += width + kGap;
    }
    return out;
}

std::vector<bool> rightAligned(const MeasuredCells &cells, std::size_t n)
{
    std::vector<bool> right(n, false);
    for (std::size_t c = 0; c < n; ++c) {
        bool any = false, all = true;
        for (std::size_t r = 0; r < cells.rowCount(); ++r) {
            if (c >= cells.cellCount(r) || cells.at(r, c).blank)
                continue;
            any = true;
            all = all && cells.at(r, c).amount;
        }
        right[c] = any && all;
    }
    return right;
}

} // namespace

namespace {

// The cells measured for the last page fit on this thread: the list is then
// printed, and its cells are not shaped again for that.
thread_local std::optional<MeasuredCells> measuredForFit;

// The list's cells measured: taken from the page fit when it measured the
// same list.
MeasuredCells measured(TextLayouts &layouts, const PrintedList &list)
{
    std::optional<MeasuredCells> kept = std::exchange(measuredForFit, std::nullopt);
    if (kept && kept->fingerprint == listFingerprint(list))
        return std::move(*kept);
    return measureCells(layouts, list);
}

// The least width of every column together, with the gaps between them.
double leastTotal(const PrintedList &list)
{
    std::string ignored;
    Surface surface(cairo_pdf_surface_create_for_stream(append, &ignored, kA4Long, kA4Short));
    Context cr(cairo_create(surface.get()));
    TextLayouts layouts(cr.get());
    const std::size_t n = columnCount(list);
    measuredForFit = measureCells(layouts, list);
    const std::vector<double> least = leastWidths(layouts, list, *measuredForFit, n, kA4Short - 2 * kMargin);
    return std::accumulate(least.begin(), least.end(), 0.0) + kGap * (n > 0 ? n - 1 : 0);
}

// How tall each row is drawn: as tall as its tallest cell. A cell that fits
// its column on one line is as tall as measured; only a wider one is laid
// out again to break into lines.
std::vector<double> rowHeights(TextLayouts &layouts, const PrintedList &list, const MeasuredCells &cells,
                               const std::vector<std::pair<double, double>> &cols,
                               const std::vector<bool> &right)
{
    std::vector<double> heights;
    heights.reserve(list.rows.size());
    for (std::size_t r = 0; r < list.rows.size(); ++r) {
        const auto &row = list.rows[r];
        double height = kRowHeight;
        for (std::size_t c = 0; c < cols.size() && c < row.size(); ++c) {
            const CellMeasure &m = cells.at(r, c);
            int cellHeight = m.height;
            if (m.width >= static_cast<int>(cols[c].second * PANGO_SCALE)) {
                const Text text{row[c], 9, false, right[c] ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT, true};
                cellHeight = layoutSize(layouts.laidOut(text, cols[c].second)).second;
            }
            height = std::max(height, points(cellHeight) + 2);
        }
        heights.push_back(height);
    }
    return heights;
}

} // namespace

bool fitsUpright(const PrintedList &list)
{
    return leastTotal(list) <= kA4Short - 2 * kMargin;
}

std::string listToPdf(const PrintedList &list)
{
    const double pageWidth = list.landscape ? kA4Long : kA4Short;
    const double pageHeight = list.landscape ? kA4Short : kA4Long;
    const double available = pageWidth - 2 * kMargin;
    std::string pdf;
    Surface surface(cairo_pdf_surface_create_for_stream(append, &pdf, pageWidth, pageHeight));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, list.title.c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "zv");
    Context cr(cairo_create(surface.get()));
    cairo_set_source_rgb(cr.get(), 0, 0, 0);

    TextLayouts layouts(cr.get());
    const MeasuredCells cells = measured(layouts, list);
    const auto cols = columns(layouts, list, cells, available);
    const std::vector<bool> right = rightAligned(cells, cols.size());
    // A heading too long for its column breaks into lines; the band under
    // the headings is as tall as the tallest.
    // The title and the headings stand on every page: their glyphs are taken
    // once.
    double headingHeight = kRowHeight;
    std::vector<std::unique_ptr<GlyphRuns>> headingGlyphs;
    for (std::size_t c = 0; c < cols.size() && c < list.headings.size(); ++c) {
        PangoLayout *layout = layouts.laidOut(heading(list.headings[c], right[c]), cols[c].second);
        headingHeight = std::max(headingHeight, points(layoutSize(layout).second));
        headingGlyphs.push_back(GlyphRuns::of(layout));
    }
    const Text title{list.title, 14, true, PANGO_ALIGN_CENTER, true};
    const std::unique_ptr<GlyphRuns> titleGlyphs = GlyphRuns::of(layouts.laidOut(title, available));
    // A cell wider than its column breaks into lines (identifiers and
    // amounts only when the page has no room for them whole); a row is as
    // tall as its tallest cell.
    auto cell = [&](const std::string &text, std::size_t c) {
        return Text{text, 9, false, right[c] ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT, true};
    };
    const std::vector<double> heights = rowHeights(layouts, list, cells, cols, right);
    // A cell that fits its column on one line is drawn from the glyphs its
    // measuring laid out (right-aligned ones moved as Pango moves them),
    // the cells between two that Pango draws in one run of text per font.
    PageGlyphs pageGlyphs;

    // Rows per page: the first page also carries the title and the details.
    const double titleHeight = 30;
    const double detailsHeight = list.details.empty() ? 0 : kRowHeight * 1.3 * list.details.size() + 10;
    const double tableTop = kMargin + titleHeight;
    const double bottom = pageHeight - kMargin - 16;        // room for the page number
    std::vector<std::pair<std::size_t, std::size_t>> pages; // first row, row count
    std::size_t next = 0;
    do {
        double y = tableTop + (pages.empty() ? detailsHeight : 0) + headingHeight + kRowHeight * 0.5;
        std::size_t count = 0;
        while (next + count < list.rows.size() && (count == 0 || y + heights[next + count] <= bottom))
            y += heights[next + count++];
        pages.emplace_back(next, count);
        next += count;
    } while (next < list.rows.size());

    for (std::size_t p = 0; p < pages.size(); ++p) {
        double y = kMargin;
        place(cr.get(), layouts, pageGlyphs, titleGlyphs.get(), title, kMargin, y, available);
        pageGlyphs.draw(cr.get());
        y += titleHeight;
        if (p == 0 && !list.details.empty()) {
            const double labelWidth = available * 0.3;
            for (const auto &[label, value] : list.details) {
                draw(cr.get(), layouts, {label, 9, true}, kMargin, y, labelWidth - kGap);
                draw(cr.get(), layouts, {value, 9}, kMargin + labelWidth, y, available - labelWidth);
                y += kRowHeight * 1.3;
            }
            y += 10;
        }
        if (!list.headings.empty()) {
            for (std::size_t c = 0; c < cols.size() && c < list.headings.size(); ++c)
                place(cr.get(), layouts, pageGlyphs, headingGlyphs[c].get(),
                      heading(list.headings[c], right[c]), cols[c].first, y, cols[c].second);
            pageGlyphs.draw(cr.get());
            y += headingHeight + 1;
            rule(cr.get(), kMargin, pageWidth - kMargin, y, 0.8);
            y += 3;
        }
        const auto [first, count] = pages[p];
        for (std::size_t r = first; r < first + count; ++r) {
            const auto &row = list.rows[r];
            for (std::size_t c = 0; c < cols.size() && c < row.size(); ++c) {
                const CellMeasure &m = cells.at(r, c);
                const int columnWidth = static_cast<int>(cols[c].second * PANGO_SCALE);
                if (m.glyphs != nullptr && m.width < columnWidth)
                    addAt(cr.get(), pageGlyphs, *m.glyphs, row[c], cols[c].first, y,
                          right[c] ? columnWidth - m.width : 0);
                else
                    drawAfter(cr.get(), pageGlyphs, layouts, cell(row[c], c), cols[c].first, y,
                              cols[c].second, m.uses >= kDrawnOftenEnough);
            }
            y += heights[r];
        }
        pageGlyphs.draw(cr.get());
        const std::string number = "Strona " + std::to_string(p + 1) + " z " + std::to_string(pages.size());
        draw(cr.get(), layouts, {number, 8, false, PANGO_ALIGN_RIGHT}, kMargin, pageHeight - kMargin - 10,
             available);
        cairo_show_page(cr.get());
    }
    cr.reset();
    cairo_surface_finish(surface.get());
    return pdf;
}

} // namespace zv
