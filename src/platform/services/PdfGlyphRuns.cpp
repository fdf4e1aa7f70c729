#include "platform/services/PdfGlyphRuns.h"

namespace zv {
namespace {

struct IterRelease {
    void operator()(PangoLayoutIter *iter) const { pango_layout_iter_free(iter); }
};

// Something of the run that Pango draws other than as plain glyphs.
bool drawnOtherwise(const PangoLayoutRun *run)
{
    const PangoItem *item = run->item;
    if ((item->analysis.level & 1) != 0 ||
        (item->analysis.flags & PANGO_ANALYSIS_FLAG_CENTERED_BASELINE) != 0)
        return true;
    cairo_scaled_font_t *font = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(item->analysis.font));
    if (font == nullptr || cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS)
        return true;
    // A missing glyph is drawn as a box; an empty one (a line's end, a
    // zero-width character) leaves a cluster without glyphs, which Cairo
    // writes differently once it stands between other glyphs.
    for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
        const PangoGlyph glyph = run->glyphs->glyphs[i].glyph;
        if (glyph == PANGO_GLYPH_EMPTY || (glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0)
            return true;
    }
    return false;
}

} // namespace

GlyphRuns::~GlyphRuns()
{
    for (const Run &run : m_runs)
        cairo_scaled_font_destroy(run.font);
}

void GlyphRuns::add(const PangoGlyphItem &run, const char *text, int x, int y)
{
    Run r{cairo_scaled_font_reference(
              pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(run.item->analysis.font))),
          m_glyphs.size(),
          0,
          m_clusters.size(),
          0,
          run.item->offset,
          run.item->length,
          x,
          y};
    // Room taken once: most texts are one run, kept for the whole list.
    const auto count = static_cast<std::size_t>(run.glyphs->num_glyphs);
    m_glyphs.reserve(m_glyphs.size() + count);
    m_clusters.reserve(m_clusters.size() + count);
    int position = 0;
    for (int i = 0; i < run.glyphs->num_glyphs; ++i) {
        const PangoGlyphInfo &g = run.glyphs->glyphs[i];
        m_glyphs.push_back({g.glyph, position + g.geometry.x_offset, g.geometry.y_offset});
        position += g.geometry.width;
    }
    r.glyphCount = m_glyphs.size() - r.firstGlyph;
    // The text's clusters as Pango hands them to Cairo: its bytes and
    // glyphs that go together (a ligature, a composed letter).
    PangoGlyphItemIter cluster;
    if (pango_glyph_item_iter_init_start(&cluster, const_cast<PangoGlyphItem *>(&run), text)) {
        do
            m_clusters.push_back(
                {cluster.end_index - cluster.start_index, cluster.end_glyph - cluster.start_glyph});
        while (pango_glyph_item_iter_next_cluster(&cluster));
    }
    r.clusterCount = m_clusters.size() - r.firstCluster;
    m_runs.push_back(r);
}

std::unique_ptr<GlyphRuns> GlyphRuns::of(PangoLayout *layout)
{
    std::unique_ptr<GlyphRuns> out(new GlyphRuns);
    const char *text = pango_layout_get_text(layout);
    std::unique_ptr<PangoLayoutIter, IterRelease> lines(pango_layout_get_iter(layout));
    do {
        // As Pango draws a line: its runs one after another from the line's
        // start, each glyph at the run's start plus the widths before it.
        const PangoLayoutLine *line = pango_layout_iter_get_line_readonly(lines.get());
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(lines.get(), nullptr, &logical);
        const int baseline = pango_layout_iter_get_baseline(lines.get());
        int advance = 0;
        for (GSList *l = line->runs; l != nullptr; l = l->next) {
            auto *run = static_cast<PangoLayoutRun *>(l->data);
            if (drawnOtherwise(run))
                return nullptr;
            advance += run->start_x_offset;
            out->add(*run, text, logical.x + advance, baseline - run->y_offset);
            advance += pango_glyph_string_get_width(run->glyphs) + run->end_x_offset;
        }
    } while (pango_layout_iter_next_line(lines.get()));
    return out;
}

namespace {

// A byte that starts a line break or a control character: the line is then
// not one plain line (U+0085, U+2028 and U+2029 start with 0xC2 or 0xE2).
bool mayBreakTheLine(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f)
            return true;
        if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0)
            return true;
        if (c == 0xe2 && text.substr(i + 1, 2) == "\x80\xa8")
            return true;
        if (c == 0xe2 && text.substr(i + 1, 2) == "\x80\xa9")
            return true;
    }
    return false;
}

struct ItemsRelease {
    void operator()(GList *items) const
    {
        g_list_free_full(items, [](gpointer item) { pango_item_free(static_cast<PangoItem *>(item)); });
    }
};
struct GlyphsRelease {
    void operator()(PangoGlyphString *glyphs) const { pango_glyph_string_free(glyphs); }
};

} // namespace

TextItems::TextItems(PangoContext *context) : m_context(PANGO_CONTEXT(g_object_ref(context))) {}

TextItems::~TextItems()
{
    for (PangoItem *item : m_ascii)
        if (item != nullptr)
            pango_item_free(item);
    g_object_unref(m_context);
}

GList *TextItems::itemize(std::string_view text)
{
    bool ascii = !text.empty(), letter = false;
    for (char c : text) {
        ascii = ascii && c >= 0x20 && c < 0x7f;
        letter = letter || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }
    if (ascii && m_ascii[letter] != nullptr) {
        PangoItem *item = pango_item_copy(m_ascii[letter]);
        item->offset = 0;
        item->length = static_cast<int>(text.size());
        item->num_chars = static_cast<int>(text.size());
        return g_list_prepend(nullptr, item);
    }
    PangoAttrList *attributes = pango_attr_list_new();
    GList *items =
        pango_itemize(m_context, text.data(), 0, static_cast<int>(text.size()), attributes, nullptr);
    pango_attr_list_unref(attributes);
    if (ascii && items != nullptr && items->next == nullptr)
        m_ascii[letter] = pango_item_copy(static_cast<PangoItem *>(items->data));
    return items;
}

std::unique_ptr<GlyphRuns> GlyphRuns::shapedOnOneLine(TextItems &textItems, std::string_view text,
                                                      std::pair<int, int> &size)
{
    if (text.empty() || mayBreakTheLine(text))
        return nullptr;
    std::unique_ptr<GList, ItemsRelease> items(textItems.itemize(text));
    const auto flags = pango_context_get_round_glyph_positions(textItems.context())
                           ? PANGO_SHAPE_ROUND_POSITIONS
                           : PANGO_SHAPE_NONE;
    std::unique_ptr<GlyphRuns> out(new GlyphRuns);
    // The line's extents as the layout unites its runs': from the highest
    // top to the lowest bottom, the baseline at 0 for now.
    int x = 0, top = 0, bottom = 0;
    for (GList *l = items.get(); l != nullptr; l = l->next) {
        auto *item = static_cast<PangoItem *>(l->data);
        std::unique_ptr<PangoGlyphString, GlyphsRelease> glyphs(pango_glyph_string_new());
        pango_shape_with_flags(text.data() + item->offset, item->length, text.data(),
                               static_cast<int>(text.size()), &item->analysis, glyphs.get(), flags);
        PangoGlyphItem run{item, glyphs.get(), 0, 0, 0};
        if (drawnOtherwise(&run))
            return nullptr;
        PangoRectangle logical;
        pango_glyph_string_extents(glyphs.get(), item->analysis.font, nullptr, &logical);
        if (l == items.get() || logical.y < top)
            top = logical.y;
        if (l == items.get() || logical.y + logical.height > bottom)
            bottom = logical.y + logical.height;
        out->add(run, text.data(), x, 0);
        x += logical.width;
    }
    if (out->m_runs.empty())
        return nullptr;
    // The layout's top is the line's top, so the baseline is as far below.
    for (Run &r : out->m_runs)
        r.y -= top;
    size = {x, bottom - top};
    return out;
}

PageGlyphs::~PageGlyphs()
{
    for (const FontGlyphs &f : m_fonts)
        cairo_scaled_font_destroy(f.font);
}

PageGlyphs::FontGlyphs &PageGlyphs::of(cairo_scaled_font_t *font)
{
    // Glyphs stay in the order they were added: Cairo places each glyph of
    // a PDF text run relative to the one before it, so another order could
    // move a glyph by a fraction of a point.
    if (!m_fonts.empty() && m_fonts.back().font == font)
        return m_fonts.back();
    return m_fonts.emplace_back(FontGlyphs{cairo_scaled_font_reference(font), {}, {}, {}});
}

void PageGlyphs::add(const GlyphRuns &runs, std::string_view text, double x, double y, int shift)
{
    for (const GlyphRuns::Run &run : runs.runs()) {
        FontGlyphs &f = of(run.font);
        // The same arithmetic as Pango's drawing, so each glyph lands on the
        // very same point.
        const double baseX = x + static_cast<double>(run.x + shift) / PANGO_SCALE;
        const double baseY = y + static_cast<double>(run.y) / PANGO_SCALE;
        for (std::size_t i = run.firstGlyph; i < run.firstGlyph + run.glyphCount; ++i) {
            const GlyphRuns::Glyph &g = runs.glyphs()[i];
            f.glyphs.push_back({g.index, baseX + static_cast<double>(g.x) / PANGO_SCALE,
                                g.y == 0 ? baseY : baseY + static_cast<double>(g.y) / PANGO_SCALE});
        }
        f.text.append(
            text.substr(static_cast<std::size_t>(run.textOffset), static_cast<std::size_t>(run.textLength)));
        f.clusters.insert(
            f.clusters.end(), runs.clusters().begin() + static_cast<std::ptrdiff_t>(run.firstCluster),
            runs.clusters().begin() + static_cast<std::ptrdiff_t>(run.firstCluster + run.clusterCount));
    }
}

void PageGlyphs::draw(cairo_t *cr)
{
    for (FontGlyphs &f : m_fonts) {
        if (!f.glyphs.empty() || !f.text.empty()) {
            cairo_set_scaled_font(cr, f.font);
            cairo_show_text_glyphs(cr, f.text.data(), static_cast<int>(f.text.size()), f.glyphs.data(),
                                   static_cast<int>(f.glyphs.size()), f.clusters.data(),
                                   static_cast<int>(f.clusters.size()), cairo_text_cluster_flags_t(0));
        }
        cairo_scaled_font_destroy(f.font);
    }
    m_fonts.clear();
}

} // namespace zv
