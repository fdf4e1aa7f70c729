// The columns of a list on the desktop: as wide as their widths in
// characters ask, never narrower than a word of their heading, and headings
// broken into lines that fit.
#pragma once

#include <string>
#include <vector>

#include <QString>

class QFontMetrics;
class QTableView;

namespace zv::qt {

// `heading` broken at blanks into lines no wider than `width` (a word wider
// than that keeps a line of its own); its own line breaks (CR, LF) stay.
QString wrappedHeading(const QString &heading, const QFontMetrics &metrics, int width);

// The heading of column `column` of `view` as it fits the column.
QString fittedHeading(const QTableView &view, int column, const QString &heading);

// Sizes the columns when the list's columns changed; a width the user
// dragged stays until then.
void sizeColumns(QTableView &view, const std::vector<int> &widthsInCharacters,
                 const std::vector<std::string> &headings);

} // namespace zv::qt
