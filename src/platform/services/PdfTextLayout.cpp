#include "platform/services/PdfTextLayout.h"

#include <algorithm>
#include <regex>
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

// A cell that must never be cut or broken: an amount, a date or an
// identifier (NIP, PESEL, REGON, an account number, a post code), which
// reads wrong when split.
bool isIdentifierText(const std::string &cell)
{
    static const std::regex identifier(R"(\s*[A-Z]{0,2}\s?[0-9][0-9 .,/-]*\s*)");
    return std::regex_match(cell, identifier);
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

// What one cell's text measures in the list's 9-point font.
CellMeasure measureCell(TextLayouts &layouts, const std::string &text)
{
    CellMeasure m;
    std::tie(m.width, m.height) = layoutSize(layouts.laidOut({text, 9}, 0));
    m.blank = text.find_first_not_of(' ') == std::string::npos;
    if (m.blank)
        return m;
    m.amount = isAmountText(text);
    m.keptWhole = m.amount || isIdentifierText(text);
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
    measured.rows.reserve(list.rows.size());
    // A text measures the same wherever it stands: dates, zero amounts and
    // names repeat from row to row and are shaped once.
    std::unordered_map<std::string_view, CellMeasure> known;
    for (const auto &row : list.rows) {
        std::vector<CellMeasure> cells(row.size());
        for (std::size_t c = 0; c < row.size(); ++c) {
            auto found = known.find(row[c]);
            if (found == known.end())
                found = known.emplace(row[c], measureCell(layouts, row[c])).first;
            cells[c] = found->second;
        }
        measured.rows.push_back(std::move(cells));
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
