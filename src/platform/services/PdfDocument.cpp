#include "platform/services/PdfDocument.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <regex>

namespace zv {
namespace {

constexpr double kA4Short = 595.28; // points
constexpr double kA4Long = 841.89;
constexpr double kMargin = 36;
constexpr double kRowHeight = 13;
constexpr double kGap = 6; // between columns
constexpr const char *kFont = "DejaVu Sans";

template <typename T, void (*Free)(T *)>
struct Deleter {
    void operator()(T *p) const { Free(p); }
};
void freeObject(void *p)
{
    g_object_unref(p);
}
using Surface = std::unique_ptr<cairo_surface_t, Deleter<cairo_surface_t, cairo_surface_destroy>>;
using Context = std::unique_ptr<cairo_t, Deleter<cairo_t, cairo_destroy>>;
using Layout = std::unique_ptr<PangoLayout, Deleter<void, freeObject>>;
using Font =
    std::unique_ptr<PangoFontDescription, Deleter<PangoFontDescription, pango_font_description_free>>;

cairo_status_t append(void *closure, const unsigned char *data, unsigned int length)
{
    static_cast<std::string *>(closure)->append(reinterpret_cast<const char *>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

Font font(double size, bool bold)
{
    Font f(pango_font_description_new());
    pango_font_description_set_family(f.get(), kFont);
    pango_font_description_set_absolute_size(f.get(), size * PANGO_SCALE);
    pango_font_description_set_weight(f.get(), bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    return f;
}

// One piece of text, cut to its width with an ellipsis when it is longer.
struct Text {
    std::string text;
    double size = 9;
    bool bold = false;
    PangoAlignment align = PANGO_ALIGN_LEFT;
    bool wrap = false; // wrap instead of cutting
};

// The text laid out in a box `width` wide.
Layout laidOut(cairo_t *cr, const Text &t, double width)
{
    Layout layout(pango_cairo_create_layout(cr));
    pango_layout_set_font_description(layout.get(), font(t.size, t.bold).get());
    pango_layout_set_text(layout.get(), t.text.c_str(), static_cast<int>(t.text.size()));
    if (width > 0)
        pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_alignment(layout.get(), t.align);
    if (t.wrap)
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    else
        pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
    return layout;
}

// The layout's width and height in points.
std::pair<double, double> extent(const Layout &layout)
{
    int w = 0, h = 0;
    pango_layout_get_size(layout.get(), &w, &h);
    return {static_cast<double>(w) / PANGO_SCALE, static_cast<double>(h) / PANGO_SCALE};
}

// Draws the text with its top-left corner at (x, y) in a box `width` wide;
// its height.
double draw(cairo_t *cr, const Text &t, double x, double y, double width)
{
    Layout layout = laidOut(cr, t, width);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout.get());
    return extent(layout).second;
}

Text heading(const std::string &text, bool right)
{
    return {text, 9, true, right ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT, true};
}

std::size_t columnCount(const PrintedList &list)
{
    return std::max(list.headings.size(), list.rows.empty() ? 0 : list.rows.front().size());
}

// How wide the widest word of a heading (or, not bold, of a cell) is drawn: a column is never
// narrower, so its heading breaks between words, not inside one.
double widestWord(cairo_t *cr, const std::string &text, bool bold = true)
{
    double widest = 0;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t to = text.find(' ', from);
        if (to == std::string::npos)
            to = text.size();
        if (to > from)
            widest = std::max(widest, extent(laidOut(cr, {text.substr(from, to - from), 9, bold}, 0)).first);
        from = to + 1;
    }
    return widest;
}

void rule(cairo_t *cr, double x0, double x1, double y, double width)
{
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x0, y);
    cairo_line_to(cr, x1, y);
    cairo_stroke(cr);
}

// A cell that must never be cut or broken: an amount, a date or an
// identifier (NIP, PESEL, REGON, an account number, a post code), which
// reads wrong when split.
bool keptWhole(const std::string &cell)
{
    static const std::regex identifier(R"(\s*[A-Z]{0,2}\s?[0-9][0-9 .,/-]*\s*)");
    return isAmountText(cell) || std::regex_match(cell, identifier);
}

// The width a column needs at least: the widest word of its heading, the
// whole of its widest identifier or amount, and of a text cell its widest
// word up to a quarter of the page (longer words break).
std::vector<double> leastWidths(cairo_t *cr, const PrintedList &list, std::size_t n, double available)
{
    std::vector<double> least(n, 0);
    for (std::size_t c = 0; c < n && c < list.headings.size(); ++c)
        least[c] = widestWord(cr, list.headings[c]);
    for (const auto &row : list.rows) {
        for (std::size_t c = 0; c < n && c < row.size(); ++c) {
            if (row[c].find_first_not_of(' ') == std::string::npos)
                continue;
            const double need = keptWhole(row[c]) ? extent(laidOut(cr, {row[c], 9}, 0)).first
                                                  : std::min(widestWord(cr, row[c], false), available / 4);
            least[c] = std::max(least[c], need);
        }
    }
    return least;
}

// Where each column starts and how wide it is: the columns share the width
// between the margins by their widths in characters, and none is narrower
// than it needs at least (see leastWidths).
std::vector<std::pair<double, double>> columns(cairo_t *cr, const PrintedList &list, double available)
{
    const std::size_t n = columnCount(list);
    std::vector<double> weights(n, 10);
    for (std::size_t c = 0; c < n && c < list.widths.size(); ++c)
        weights[c] = std::max(list.widths[c], 1);
    const std::vector<double> least = leastWidths(cr, list, n, available);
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

std::vector<bool> rightAligned(const PrintedList &list, std::size_t n)
{
    std::vector<bool> right(n, false);
    for (std::size_t c = 0; c < n; ++c) {
        bool any = false, all = true;
        for (const auto &row : list.rows) {
            if (c >= row.size() || row[c].find_first_not_of(' ') == std::string::npos)
                continue;
            any = true;
            all = all && isAmountText(row[c]);
        }
        right[c] = any && all;
    }
    return right;
}

} // namespace

bool isAmountText(const std::string &cell)
{
    static const std::regex amount(R"(\s*[-+]?\d{1,3}(( \d{3})*|\d*)([.,]\d+)?\s*(zł|%)?\s*)");
    return std::regex_match(cell, amount);
}

namespace {

// The least width of every column together, with the gaps between them.
double leastTotal(const PrintedList &list)
{
    std::string ignored;
    Surface surface(cairo_pdf_surface_create_for_stream(append, &ignored, kA4Long, kA4Short));
    Context cr(cairo_create(surface.get()));
    const std::size_t n = columnCount(list);
    const std::vector<double> least = leastWidths(cr.get(), list, n, kA4Short - 2 * kMargin);
    return std::accumulate(least.begin(), least.end(), 0.0) + kGap * (n > 0 ? n - 1 : 0);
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

    const auto cols = columns(cr.get(), list, available);
    const std::vector<bool> right = rightAligned(list, cols.size());
    // A heading too long for its column breaks into lines; the band under
    // the headings is as tall as the tallest.
    double headingHeight = kRowHeight;
    for (std::size_t c = 0; c < cols.size() && c < list.headings.size(); ++c)
        headingHeight =
            std::max(headingHeight,
                     extent(laidOut(cr.get(), heading(list.headings[c], right[c]), cols[c].second)).second);
    // A cell wider than its column breaks into lines (identifiers and
    // amounts only when the page has no room for them whole); a row is as
    // tall as its tallest cell.
    auto cell = [&](const std::string &text, std::size_t c) {
        return Text{text, 9, false, right[c] ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT, true};
    };
    std::vector<double> rowHeights;
    for (const auto &row : list.rows) {
        double height = kRowHeight;
        for (std::size_t c = 0; c < cols.size() && c < row.size(); ++c)
            height = std::max(height, extent(laidOut(cr.get(), cell(row[c], c), cols[c].second)).second + 2);
        rowHeights.push_back(height);
    }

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
        while (next + count < list.rows.size() && (count == 0 || y + rowHeights[next + count] <= bottom))
            y += rowHeights[next + count++];
        pages.emplace_back(next, count);
        next += count;
    } while (next < list.rows.size());

    for (std::size_t p = 0; p < pages.size(); ++p) {
        double y = kMargin;
        draw(cr.get(), {list.title, 14, true, PANGO_ALIGN_CENTER, true}, kMargin, y, available);
        y += titleHeight;
        if (p == 0 && !list.details.empty()) {
            const double labelWidth = available * 0.3;
            for (const auto &[label, value] : list.details) {
                draw(cr.get(), {label, 9, true}, kMargin, y, labelWidth - kGap);
                draw(cr.get(), {value, 9}, kMargin + labelWidth, y, available - labelWidth);
                y += kRowHeight * 1.3;
            }
            y += 10;
        }
        if (!list.headings.empty()) {
            for (std::size_t c = 0; c < cols.size() && c < list.headings.size(); ++c)
                draw(cr.get(), heading(list.headings[c], right[c]), cols[c].first, y, cols[c].second);
            y += headingHeight + 1;
            rule(cr.get(), kMargin, pageWidth - kMargin, y, 0.8);
            y += 3;
        }
        const auto [first, count] = pages[p];
        for (std::size_t r = first; r < first + count; ++r) {
            const auto &row = list.rows[r];
            for (std::size_t c = 0; c < cols.size() && c < row.size(); ++c)
                draw(cr.get(), cell(row[c], c), cols[c].first, y, cols[c].second);
            y += rowHeights[r];
        }
        const std::string number = "Strona " + std::to_string(p + 1) + " z " + std::to_string(pages.size());
        draw(cr.get(), {number, 8, false, PANGO_ALIGN_RIGHT}, kMargin, pageHeight - kMargin - 10, available);
        cairo_show_page(cr.get());
    }
    cr.reset();
    cairo_surface_finish(surface.get());
    return pdf;
}

} // namespace zv
