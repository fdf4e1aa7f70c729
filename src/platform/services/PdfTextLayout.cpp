#include "platform/services/PdfTextLayout.h"

#include "platform/services/PdfCellText.h"

#include <algorithm>
#include <string_view>

namespace zv {
namespace {

constexpr const char *kFont = "DejaVu Sans";

PangoFontDescription *newFont(double size, bool bold)
{
    PangoFontDescription *f = pango_font_description_new();
    pango_font_description_set_family(f, kFont);
    pango_font_description_set_absolute_size(f, size * PANGO_SCALE);
    pango_font_description_set_weight(f, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    return f;
}

void mix(std::uint64_t &hash, std::string_view bytes)
{
    // FNV-1a over the length and the bytes, so cells cannot run into each other.
    constexpr std::uint64_t kPrime = 1099511628211ull;
    for (std::size_t n = bytes.size(); n > 0; n >>= 8)
        hash = (hash ^ (n & 0xff)) * kPrime;
    hash = (hash ^ 0xfe) * kPrime;
    for (unsigned char c : bytes)
        hash = (hash ^ c) * kPrime;
}

} // namespace

TextLayouts::Layout TextLayouts::newLayout(const Text &t) const
{
    Layout layout(pango_cairo_create_layout(m_cr));
    PangoFontDescription *font = newFont(t.size, t.bold);
    pango_layout_set_font_description(layout.get(), font);
    pango_font_description_free(font);
    return layout;
}

void TextLayouts::place(PangoLayout *layout, const Text &t, double width)
{
    pango_layout_set_text(layout, t.text.c_str(), static_cast<int>(t.text.size()));
    pango_layout_set_width(layout, width > 0 ? static_cast<int>(width * PANGO_SCALE) : -1);
    pango_layout_set_alignment(layout, t.align);
    pango_layout_set_wrap(layout, t.wrap ? PANGO_WRAP_WORD_CHAR : PANGO_WRAP_WORD);
    pango_layout_set_ellipsize(layout, t.wrap ? PANGO_ELLIPSIZE_NONE : PANGO_ELLIPSIZE_END);
}

PangoLayout *TextLayouts::laidOut(const Text &t, double width)
{
    auto &slot = m_layouts[{t.size, t.bold}];
    if (!slot)
        slot = newLayout(t);
    place(slot.get(), t, width);
    return slot.get();
}

PangoLayout *TextLayouts::laidOutKept(const Text &t, double width)
{
    const auto key = std::make_tuple(t.text, t.size, t.bold, static_cast<int>(t.align), t.wrap, width);
    if (auto found = m_kept.find(key); found != m_kept.end())
        return found->second.get();
    if (m_kept.size() >= kKeptLayouts)
        return laidOut(t, width);
    Layout layout = newLayout(t);
    place(layout.get(), t, width);
    return m_kept.emplace(key, std::move(layout)).first->second.get();
}

std::unique_ptr<GlyphRuns> TextLayouts::shapedOnOneLine(const Text &t, std::pair<int, int> &size)
{
    auto &items = m_items[{t.size, t.bold}];
    if (!items) {
        // As a layout of this object's makes its own: the page's font
        // options, the text's font.
        PangoContext *context = pango_cairo_create_context(m_cr);
        PangoFontDescription *font = newFont(t.size, t.bold);
        pango_context_set_font_description(context, font);
        pango_font_description_free(font);
        items = std::make_unique<TextItems>(context);
        g_object_unref(context);
    }
    return GlyphRuns::shapedOnOneLine(*items, t.text, size);
}

double TextLayouts::widestWord(const std::string &text, bool bold)
{
    auto &known = m_wordWidths[bold ? 1 : 0];
    int widest = 0;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t to = text.find(' ', from);
        if (to == std::string::npos)
            to = text.size();
        if (to > from) {
            std::string word = text.substr(from, to - from);
            auto found = known.find(word);
            if (found == known.end()) {
                const int width = layoutSize(laidOut({word, 9, bold}, 0)).first;
                found = known.emplace(std::move(word), width).first;
            }
            widest = std::max(widest, found->second);
        }
        from = to + 1;
    }
    return static_cast<double>(widest) / PANGO_SCALE;
}

std::pair<int, int> layoutSize(PangoLayout *layout)
{
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    return {w, h};
}

namespace {

// What one cell's text measures in the list's 9-point font, and its glyphs
// as that one line draws them.
CellMeasure measureCell(TextLayouts &layouts, const std::string &text, MeasuredCells &measured)
{
    CellMeasure m;
    std::pair<int, int> size;
    std::unique_ptr<GlyphRuns> glyphs = layouts.shapedOnOneLine({text, 9}, size);
    if (!glyphs) {
        PangoLayout *layout = layouts.laidOut({text, 9}, 0);
        size = layoutSize(layout);
        glyphs = GlyphRuns::of(layout);
    }
    std::tie(m.width, m.height) = size;
    if (glyphs) {
        m.glyphs = glyphs.get();
        measured.glyphs.push_back(std::move(glyphs));
    }
    m.blank = text.find_first_not_of(' ') == std::string::npos;
    if (m.blank)
        return m;
    // An amount, a date or an identifier is never cut or broken.
    m.amount = readsAsAmount(text);
    m.keptWhole = m.amount || readsAsIdentifier(text);
    if (m.keptWhole)
        return m;
    // A cell of one word is its own widest word.
    m.widestWord = text.find(' ') == std::string::npos ? static_cast<double>(m.width) / PANGO_SCALE
                                                       : layouts.widestWord(text, false);
    return m;
}

} // namespace

MeasuredCells measureCells(TextLayouts &layouts, const PrintedList &list)
{
    MeasuredCells measured;
    measured.fingerprint = listFingerprint(list);
    measured.rowStarts.reserve(list.rows.size() + 1);
    // A text measures the same wherever it stands: dates, zero amounts and
    // names repeat from row to row and are shaped once.
    std::unordered_map<std::string_view, std::uint32_t> known;
    for (const auto &row : list.rows) {
        for (const std::string &text : row) {
            auto [found, added] =
                known.try_emplace(text, static_cast<std::uint32_t>(measured.distinct.size()));
            if (added)
                measured.distinct.push_back(measureCell(layouts, text, measured));
            ++measured.distinct[found->second].uses;
            measured.cells.push_back(found->second);
        }
        measured.rowStarts.push_back(measured.cells.size());
    }
    return measured;
}

std::uint64_t listFingerprint(const PrintedList &list)
{
    std::uint64_t hash = 14695981039346656037ull;
    mix(hash, std::to_string(list.headings.size()));
    for (const std::string &heading : list.headings)
        mix(hash, heading);
    mix(hash, std::to_string(list.rows.size()));
    for (const auto &row : list.rows) {
        mix(hash, std::to_string(row.size()));
        for (const std::string &cell : row)
            mix(hash, cell);
    }
    return hash;
}

} // namespace zv
