#include "platform/services/PdfGlyphRuns.h"

#include <gtest/gtest.h>

#include <cairo-pdf.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

cairo_status_t append(void *closure, const unsigned char *data, unsigned int length)
{
    static_cast<std::string *>(closure)->append(reinterpret_cast<const char *>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A page of a PDF and a layout in the lists' 9-point font on it.
struct Page {
    std::string pdf;
    cairo_surface_t *surface = cairo_pdf_surface_create_for_stream(append, &pdf, 595.28, 841.89);
    cairo_t *cr = cairo_create(surface);
    PangoLayout *layout = pango_cairo_create_layout(cr);
    Page()
    {
        PangoFontDescription *font = pango_font_description_from_string("DejaVu Sans");
        pango_font_description_set_absolute_size(font, 9 * PANGO_SCALE);
        pango_font_description_set_weight(font, PANGO_WEIGHT_NORMAL);
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
    }
    void lay(const std::string &text, int width, PangoAlignment align)
    {
        pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
        pango_layout_set_width(layout, width);
        pango_layout_set_alignment(layout, align);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    // The finished document without its creation date.
    std::string finished()
    {
        g_object_unref(layout);
        cairo_destroy(cr);
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
        return std::regex_replace(pdf, std::regex("/CreationDate \\([^)]*\\)"), "");
    }
};

const char *const kTexts[] = {"1 250,00",  "FV/12345/2026", "Zażółć gęślą jaźń", "  odstępy  ",
                              "AVAWAT Tę", "\u2713",        "ﬁ ligatura office", "",
                              "   "};

} // namespace

// A text that fits its box on one line is the same glyphs wherever it is
// aligned: those laid out without a box, moved by what the box leaves over.
TEST(PdfGlyphRuns, AOneLineTextIsItsUnboxedGlyphsMovedAsPangoAlignsThem)
{
    Page page;
    for (const char *text : kTexts) {
        page.lay(text, -1, PANGO_ALIGN_LEFT);
        std::unique_ptr<zv::GlyphRuns> free = zv::GlyphRuns::of(page.layout);
        ASSERT_TRUE(free) << text;
        int width = 0, height = 0;
        pango_layout_get_size(page.layout, &width, &height);
        for (int box : {width + 1, width + 999, 300 * PANGO_SCALE + 17}) {
            for (PangoAlignment align : {PANGO_ALIGN_LEFT, PANGO_ALIGN_RIGHT}) {
                SCOPED_TRACE(std::string(text) + " in " + std::to_string(box));
                page.lay(text, box, align);
                std::unique_ptr<zv::GlyphRuns> boxed = zv::GlyphRuns::of(page.layout);
                ASSERT_TRUE(boxed);
                const int shift = align == PANGO_ALIGN_RIGHT ? box - width : 0;
                ASSERT_EQ(boxed->runs().size(), free->runs().size());
                for (std::size_t r = 0; r < free->runs().size(); ++r) {
                    EXPECT_EQ(boxed->runs()[r].x, free->runs()[r].x + shift);
                    EXPECT_EQ(boxed->runs()[r].y, free->runs()[r].y);
                    EXPECT_EQ(boxed->runs()[r].font, free->runs()[r].font);
                }
                ASSERT_EQ(boxed->glyphs().size(), free->glyphs().size());
                for (std::size_t g = 0; g < free->glyphs().size(); ++g) {
                    EXPECT_EQ(boxed->glyphs()[g].index, free->glyphs()[g].index);
                    EXPECT_EQ(boxed->glyphs()[g].x, free->glyphs()[g].x);
                    EXPECT_EQ(boxed->glyphs()[g].y, free->glyphs()[g].y);
                }
                ASSERT_EQ(boxed->clusters().size(), free->clusters().size());
            }
        }
    }
    (void)page.finished();
}

// Texts gathered on a page and drawn at once make the very document Pango
// makes drawing each on its own, and the ones not plain glyphs (here the
// empty ones where a line breaks at blanks) are left to Pango, after what
// was gathered before them: Cairo places each glyph of a text run relative
// to the one before it, so the order of the glyphs is kept.
TEST(PdfGlyphRuns, APageOfGatheredTextsIsTheDocumentPangoDraws)
{
    struct Placed {
        const char *text;
        int box;
        PangoAlignment align;
        double x, y;
        bool plain;
    };
    std::vector<Placed> placed;
    {
        Page probe;
        double y = 40;
        for (const char *text : kTexts)
            for (int box : {-1, 40 * PANGO_SCALE})
                for (PangoAlignment align : {PANGO_ALIGN_LEFT, PANGO_ALIGN_RIGHT}) {
                    probe.lay(text, box, align);
                    // Two texts on each line, so a run of text holds both.
                    const double x = 36.7 + (align == PANGO_ALIGN_RIGHT ? 200.3 : 0);
                    placed.push_back({text, box, align, x, y, zv::GlyphRuns::of(probe.layout) != nullptr});
                    if (align == PANGO_ALIGN_RIGHT)
                        y += 13.3;
                }
        (void)probe.finished();
    }
    const auto plain = std::count_if(placed.begin(), placed.end(), [](const Placed &p) { return p.plain; });
    ASSERT_GT(plain, 20);
    ASSERT_LT(plain, static_cast<std::ptrdiff_t>(placed.size()));
    auto byPangoOn = [](Page &page, const Placed &p) {
        page.lay(p.text, p.box, p.align);
        cairo_move_to(page.cr, p.x, p.y);
        pango_cairo_show_layout(page.cr, page.layout);
    };
    Page byPango, gathered;
    zv::PageGlyphs glyphs;
    for (const Placed &p : placed) {
        byPangoOn(byPango, p);
        if (!p.plain) {
            glyphs.draw(gathered.cr);
            byPangoOn(gathered, p);
            continue;
        }
        gathered.lay(p.text, p.box, p.align);
        std::unique_ptr<zv::GlyphRuns> runs = zv::GlyphRuns::of(gathered.layout);
        ASSERT_TRUE(runs);
        cairo_move_to(gathered.cr, p.x, p.y);
        double atX = 0, atY = 0;
        cairo_get_current_point(gathered.cr, &atX, &atY);
        glyphs.add(*runs, p.text, atX, atY);
    }
    glyphs.draw(gathered.cr);
    const std::string expected = byPango.finished();
    EXPECT_TRUE(gathered.finished() == expected) << "the documents differ";
}

// Shaped on one line without a layout, a text is the glyphs, clusters and
// size the layout gives it; a text the layout would break or draw otherwise
// is left to the layout.
TEST(PdfGlyphRuns, ATextShapedOnOneLineIsWhatItsLayoutMakes)
{
    Page page;
    PangoContext *context = pango_cairo_create_context(page.cr);
    pango_context_set_font_description(context, pango_layout_get_font_description(page.layout));
    zv::TextItems items(context);
    const char *const more[] = {"06.06.2026",
                                "100,05",
                                "0,00",
                                "FV/5/2026",
                                "Przychód",
                                "PL 526-000-12-46",
                                "12",
                                "Lp.",
                                "#1",
                                "1*2",
                                "  ",
                                "To, Va. Wy",
                                "--",
                                "AV 17",
                                "~}|{",
                                "\u2717",
                                "\u25A4",
                                "*",
                                "Kraków — Łódź",
                                "ABC \u05D0\u05D1",
                                "日本語 i łacina",
                                "a\u00ADb",
                                "x\u200By"};
    std::vector<std::string> texts(std::begin(kTexts), std::end(kTexts));
    texts.insert(texts.end(), std::begin(more), std::end(more));
    int shaped = 0;
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        std::pair<int, int> size;
        std::unique_ptr<zv::GlyphRuns> direct = zv::GlyphRuns::shapedOnOneLine(items, text, size);
        page.lay(text, -1, PANGO_ALIGN_LEFT);
        std::unique_ptr<zv::GlyphRuns> laidOut = zv::GlyphRuns::of(page.layout);
        if (!direct)
            continue;
        ++shaped;
        ASSERT_TRUE(laidOut);
        int width = 0, height = 0;
        pango_layout_get_size(page.layout, &width, &height);
        EXPECT_EQ(size, std::make_pair(width, height));
        ASSERT_EQ(direct->runs().size(), laidOut->runs().size());
        for (std::size_t r = 0; r < direct->runs().size(); ++r) {
            const auto &a = direct->runs()[r], &b = laidOut->runs()[r];
            EXPECT_EQ(
                std::make_tuple(a.font, a.x, a.y, a.textOffset, a.textLength, a.glyphCount, a.clusterCount),
                std::make_tuple(b.font, b.x, b.y, b.textOffset, b.textLength, b.glyphCount, b.clusterCount));
        }
        ASSERT_EQ(direct->glyphs().size(), laidOut->glyphs().size());
        for (std::size_t g = 0; g < direct->glyphs().size(); ++g)
            EXPECT_EQ(
                std::make_tuple(direct->glyphs()[g].index, direct->glyphs()[g].x, direct->glyphs()[g].y),
                std::make_tuple(laidOut->glyphs()[g].index, laidOut->glyphs()[g].x, laidOut->glyphs()[g].y));
        ASSERT_EQ(direct->clusters().size(), laidOut->clusters().size());
        for (std::size_t c = 0; c < direct->clusters().size(); ++c)
            EXPECT_EQ(std::make_pair(direct->clusters()[c].num_bytes, direct->clusters()[c].num_glyphs),
                      std::make_pair(laidOut->clusters()[c].num_bytes, laidOut->clusters()[c].num_glyphs));
    }
    EXPECT_GE(shaped, 18);
    g_object_unref(context);
    (void)page.finished();
}

// A text of printable ASCII takes the analysis of the first one itemized
// with or without a letter: it is the analysis Pango gives it.
TEST(PdfGlyphRuns, AnAsciiTextIsItemizedAsPangoItemizesIt)
{
    Page page;
    PangoContext *context = pango_cairo_create_context(page.cr);
    pango_context_set_font_description(context, pango_layout_get_font_description(page.layout));
    zv::TextItems items(context);
    const char *const texts[] = {"1",  "Lp.",   "100,05", "FV/5/2026", " ",   "#1",  "1*2", "x",
                                 "--", "Q 12 ", "~}|{",   "0,00 zl",   "AVA", "(7)", "z",   "99%"};
    PangoAttrList *none = pango_attr_list_new();
    for (int round = 0; round < 2; ++round) {
        for (const char *text : texts) {
            SCOPED_TRACE(text);
            const int length = static_cast<int>(std::string(text).size());
            GList *expected = pango_itemize(context, text, 0, length, none, nullptr);
            GList *got = items.itemize(text);
            ASSERT_EQ(g_list_length(got), 1u);
            ASSERT_EQ(g_list_length(expected), 1u);
            const PangoItem &a = *static_cast<PangoItem *>(got->data),
                            &b = *static_cast<PangoItem *>(expected->data);
            EXPECT_EQ(std::make_tuple(a.offset, a.length, a.num_chars),
                      std::make_tuple(b.offset, b.length, b.num_chars));
            EXPECT_EQ(a.analysis.font, b.analysis.font);
            EXPECT_EQ(
                std::make_tuple(a.analysis.level, a.analysis.gravity, a.analysis.flags, a.analysis.script),
                std::make_tuple(b.analysis.level, b.analysis.gravity, b.analysis.flags, b.analysis.script));
            EXPECT_EQ(a.analysis.language, b.analysis.language);
            EXPECT_EQ(a.analysis.extra_attrs, nullptr);
            EXPECT_EQ(b.analysis.extra_attrs, nullptr);
            g_list_free_full(got, [](gpointer i) { pango_item_free(static_cast<PangoItem *>(i)); });
            g_list_free_full(expected, [](gpointer i) { pango_item_free(static_cast<PangoItem *>(i)); });
        }
    }
    pango_attr_list_unref(none);
    g_object_unref(context);
    (void)page.finished();
}
