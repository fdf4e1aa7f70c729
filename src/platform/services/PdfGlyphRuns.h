// The glyphs of a laid-out text, taken from its Pango layout once and drawn
// from there as often as needed, and a page's glyphs gathered per font so
// Cairo gets one text run per font and page instead of one per cell. Each
// glyph lands where Pango's own drawing of the layout puts it, with the same
// text clusters, so the page looks and extracts as before.
#pragma once

#include <pango/pangocairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zv {

// Pango's items of texts in one context. A text of printable ASCII alone
// is one item that differs from another's only by its script (Latin where
// it holds a letter, else Common), so the first one of each is itemized and
// the rest take its analysis.
class TextItems {
public:
    explicit TextItems(PangoContext *context);
    ~TextItems();
    TextItems(const TextItems &) = delete;
    TextItems &operator=(const TextItems &) = delete;

    PangoContext *context() const { return m_context; }
    // The items of the text, for the caller to free.
    GList *itemize(std::string_view text);

private:
    PangoContext *m_context;
    PangoItem *m_ascii[2] = {nullptr, nullptr}; // without, with a letter
};

class GlyphRuns {
public:
    // The layout's glyphs, or nothing when Pango draws something of it
    // other than plain glyphs (a box for a missing glyph, an empty glyph,
    // right-to-left text); such a layout is drawn by Pango itself.
    static std::unique_ptr<GlyphRuns> of(PangoLayout *layout);
    // The text shaped on one line in the items' context, as a layout
    // without a width lays it out, with that layout's size in Pango units
    // (`size`); nothing where the text is empty, holds a line break or a
    // control character, or is not plain glyphs. Pango's items and shaping
    // without the layout's line breaking and its measures of each glyph.
    static std::unique_ptr<GlyphRuns> shapedOnOneLine(TextItems &items, std::string_view text,
                                                      std::pair<int, int> &size);

    struct Glyph {
        std::uint32_t index;
        int x, y; // from the layout's top-left corner, Pango units
    };
    struct Run {
        cairo_scaled_font_t *font; // a reference of its own
        std::size_t firstGlyph, glyphCount, firstCluster, clusterCount;
        int textOffset, textLength; // in the layout's text
        int x, y;                   // the run's start on its baseline, Pango units
    };
    ~GlyphRuns();
    GlyphRuns(const GlyphRuns &) = delete;
    GlyphRuns &operator=(const GlyphRuns &) = delete;

    const std::vector<Run> &runs() const { return m_runs; }
    const std::vector<Glyph> &glyphs() const { return m_glyphs; }
    const std::vector<cairo_text_cluster_t> &clusters() const { return m_clusters; }

private:
    GlyphRuns() = default;
    // Takes the run's glyphs and clusters with its start at (x, y).
    void add(const PangoGlyphItem &run, const char *text, int x, int y);
    std::vector<Run> m_runs;
    std::vector<Glyph> m_glyphs;
    std::vector<cairo_text_cluster_t> m_clusters;
};

// The glyphs of one page in the order they were added, one text run for
// each stretch of glyphs in one font.
class PageGlyphs {
public:
    PageGlyphs() = default;
    ~PageGlyphs();
    PageGlyphs(const PageGlyphs &) = delete;
    PageGlyphs &operator=(const PageGlyphs &) = delete;

    // The glyphs of `runs` (laid out from `text`) with the layout's top-left
    // corner at (x, y), moved `shift` Pango units to the right.
    void add(const GlyphRuns &runs, std::string_view text, double x, double y, int shift = 0);
    // Draws what was added and forgets it.
    void draw(cairo_t *cr);

private:
    struct FontGlyphs {
        cairo_scaled_font_t *font; // a reference of its own
        std::vector<cairo_glyph_t> glyphs;
        std::string text;
        std::vector<cairo_text_cluster_t> clusters;
    };
    FontGlyphs &of(cairo_scaled_font_t *font);
    std::vector<FontGlyphs> m_fonts;
};

} // namespace zv
