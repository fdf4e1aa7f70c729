// Text laid out for the printed lists: one Pango layout per font, reused for
// every piece of text in that font (a fresh layout per cell costs more than
// shaping its few words), and what a list's cells measure, kept so each cell
// is shaped once for the column widths, the row heights and the page fit.
#pragma once

#include "platform/services/PdfDocument.h"
#include "platform/services/PdfGlyphRuns.h"

#include <pango/pangocairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zv {

// One piece of text, cut to its width with an ellipsis when it is longer.
struct Text {
    std::string text;
    double size = 9;
    bool bold = false;
    PangoAlignment align = PANGO_ALIGN_LEFT;
    bool wrap = false; // wrap instead of cutting
};

class TextLayouts {
public:
    explicit TextLayouts(cairo_t *cr) : m_cr(cr) {}

    // The text laid out in a box `width` wide (0: as wide as the text). The
    // layout is the font's own and holds the text until the next call for
    // that font.
    PangoLayout *laidOut(const Text &t, double width);
    // The same, laid out once and kept while this object lives, for a text
    // drawn many times over (a date, a zero amount), which is then shaped
    // once. Past kKeptLayouts kept texts it is laidOut().
    PangoLayout *laidOutKept(const Text &t, double width);
    static constexpr std::size_t kKeptLayouts = 1024;

    // The text's glyphs on one line in the font of `t` and the size of that
    // line (see GlyphRuns::shapedOnOneLine).
    std::unique_ptr<GlyphRuns> shapedOnOneLine(const Text &t, std::pair<int, int> &size);

    // How wide the widest word of the text is drawn, in points (words shaped
    // once each: dates, names and amounts repeat from row to row).
    double widestWord(const std::string &text, bool bold);

private:
    struct Release {
        void operator()(PangoLayout *p) const { g_object_unref(p); }
    };
    cairo_t *m_cr;
    using Layout = std::unique_ptr<PangoLayout, Release>;
    // A fresh layout in the font of `t`.
    Layout newLayout(const Text &t) const;
    // Sets the text and the box.
    static void place(PangoLayout *layout, const Text &t, double width);
    std::map<std::pair<double, bool>, Layout> m_layouts;
    std::map<std::pair<double, bool>, std::unique_ptr<TextItems>> m_items;
    std::map<std::tuple<std::string, double, bool, int, bool, double>, Layout> m_kept;
    std::unordered_map<std::string, int> m_wordWidths[2]; // regular, bold (Pango units)
};

// The layout's width and height in Pango units.
std::pair<int, int> layoutSize(PangoLayout *layout);

// What one cell of a list measures in the list's 9-point font.
struct CellMeasure {
    int width = 0;         // on one line, Pango units
    int height = 0;        // on one line (or its own lines), Pango units
    double widestWord = 0; // points
    bool blank = true;
    bool amount = false;
    bool keptWhole = false; // an amount or an identifier: never broken
    // Its glyphs on one line from the left (null when Pango draws it).
    const GlyphRuns *glyphs = nullptr;
    int uses = 0; // how many cells of the list hold the text
};

// Each distinct text measured once; a cell is the number of its text's
// measure (a month of a book is tens of thousands of cells).
struct MeasuredCells {
    std::uint64_t fingerprint = 0;
    std::vector<CellMeasure> distinct;
    std::vector<std::uint32_t> cells;               // row after row
    std::vector<std::size_t> rowStarts{0};          // where each row's cells start, and the end
    std::vector<std::unique_ptr<GlyphRuns>> glyphs; // one per distinct text

    std::size_t rowCount() const { return rowStarts.size() - 1; }
    std::size_t cellCount(std::size_t row) const { return rowStarts[row + 1] - rowStarts[row]; }
    const CellMeasure &at(std::size_t row, std::size_t column) const
    {
        return distinct[cells[rowStarts[row] + column]];
    }
};

// Every cell of the list measured (each shaped once).
MeasuredCells measureCells(TextLayouts &layouts, const PrintedList &list);

// A digest of the list's headings and cells: the measures taken for the page
// fit serve the printing of the same list.
std::uint64_t listFingerprint(const PrintedList &list);

} // namespace zv
