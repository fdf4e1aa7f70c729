// PDF documents the program prints: a title across the top of the page,
// optional label/value lines under it (a person's card), and a table whose
// headings repeat on every page. Text is laid out with Pango and written by
// Cairo, which embeds the (subset) Unicode fonts, so every Polish letter is
// printed and extracted exactly. A column whose cells are all amounts or
// numbers is right-aligned. Identifiers and amounts are never cut or broken
// while the page has room; text cells break into lines.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zv {

struct PrintedList {
    std::string title;
    // Label and value lines printed between the title and the table.
    std::vector<std::pair<std::string, std::string>> details;
    std::vector<std::string> headings;
    std::vector<int> widths; // relative column widths (in characters), one per column
    std::vector<std::vector<std::string>> rows;
    bool landscape = false;
};

// The document as PDF bytes (A4; every page numbered).
std::string listToPdf(const PrintedList &list);

// True when every column gets at least the width it needs (its identifiers
// and amounts whole) across an upright page; a list that does not fit is
// printed across a lying page.
bool fitsUpright(const PrintedList &list);

} // namespace zv
