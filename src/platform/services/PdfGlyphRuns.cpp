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
            Run r{cairo_scaled_font_reference(
                      pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(run->item->analysis.font))),
                  out->m_glyphs.size(),
                  0,
                  out->m_clusters.size(),
                  0,
                  run->item->offset,
                  run->item->length,
                  logical.x + advance,
                  baseline - run->y_offset};
            int position = 0;
            for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
                const PangoGlyphInfo &g = run->glyphs->glyphs[i];
                out->m_glyphs.push_back({g.glyph, position + g.geometry.x_offset, g.geometry.y_offset});
                position += g.geometry.width;
            }
            r.glyphCount = out->m_glyphs.size() - r.firstGlyph;
            // The text's clusters as Pango hands them to Cairo: its bytes
            // and glyphs that go together (a ligature, a composed letter).
            PangoGlyphItemIter cluster;
            if (pango_glyph_item_iter_init_start(&cluster, run, text)) {
                do
                    out->m_clusters.push_back(
                        {cluster.end_index - cluster.start_index, cluster.end_glyph - cluster.start_glyph});
                while (pango_glyph_item_iter_next_cluster(&cluster));
            }
            r.clusterCount = out->m_clusters.size() - r.firstCluster;
            out->m_runs.push_back(r);
            advance += pango_glyph_string_get_width(run->glyphs) + run->end_x_offset;
        }
    } while (pango_layout_iter_next_line(lines.get()));
    return out;
}

PageGlyphs::~PageGlyphs()
{
    for (const FontGlyphs &f : m_fonts)
        cairo_scaled_font_destroy(f.font);
}

PageGlyphs::FontGlyphs &PageGlyphs::of(cairo_scaled_font_t *font)
{
    for (FontGlyphs &f : m_fonts)
        if (f.font == font)
            return f;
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
        if (f.glyphs.empty() && f.text.empty())
            continue;
        cairo_set_scaled_font(cr, f.font);
        cairo_show_text_glyphs(cr, f.text.data(), static_cast<int>(f.text.size()), f.glyphs.data(),
                               static_cast<int>(f.glyphs.size()), f.clusters.data(),
                               static_cast<int>(f.clusters.size()), cairo_text_cluster_flags_t(0));
        f.glyphs.clear();
        f.text.clear();
        f.clusters.clear();
    }
}

} // namespace zv
