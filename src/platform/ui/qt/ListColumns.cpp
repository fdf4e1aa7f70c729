#include "platform/ui/qt/ListColumns.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableView>

#include <algorithm>

namespace zv::qt {
namespace {

// The room a heading's text leaves in its section: margins and the frame.
constexpr int kPadding = 12;

// The header's headings are drawn bold.
QFontMetrics headingMetrics(const QTableView &view)
{
    QFont font = view.horizontalHeader()->font();
    font.setBold(true);
    return QFontMetrics(font);
}

} // namespace

QString wrappedHeading(const QString &heading, const QFontMetrics &metrics, int width)
{
    QStringList lines;
    static const QRegularExpression kLineBreak("\r\n|\r|\n");
    for (const QString &given : heading.split(kLineBreak)) {
        QString line;
        for (const QString &word : given.split(' ', Qt::SkipEmptyParts)) {
            const QString longer = line.isEmpty() ? word : line + ' ' + word;
            if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
                lines << line;
                line = word;
            } else {
                line = longer;
            }
        }
        lines << line;
    }
    return lines.join('\n');
}

QString fittedHeading(const QTableView &view, int column, const QString &heading)
{
    return wrappedHeading(heading, headingMetrics(view),
                          view.horizontalHeader()->sectionSize(column) - kPadding);
}

void sizeColumns(QTableView &view, const std::vector<int> &widthsInCharacters,
                 const std::vector<std::string> &headings)
{
    QStringList shape;
    for (std::size_t c = 0; c < widthsInCharacters.size(); ++c)
        shape << QString::number(widthsInCharacters[c]) +
                     (c < headings.size() ? ":" + QString::fromStdString(headings[c]) : QString());
    const char *kShape = "zvColumns";
    QHeaderView *header = view.horizontalHeader();
    if (view.property(kShape).toStringList() == shape || header->count() == 0)
        return;
    view.setProperty(kShape, shape);
    const int character = view.fontMetrics().averageCharWidth();
    const QFontMetrics bold = headingMetrics(view);
    const int columns = std::min(static_cast<int>(widthsInCharacters.size()), header->count());
    for (int c = 0; c < columns; ++c) {
        int width = widthsInCharacters[c] * character + kPadding;
        if (c < static_cast<int>(headings.size())) {
            static const QRegularExpression kBlank("\\s");
            for (const QString &word : QString::fromStdString(headings[c]).split(kBlank))
                width = std::max(width, bold.horizontalAdvance(word) + kPadding);
        }
        header->resizeSection(c, width);
    }
    // The headings wrap anew, and the header grows to their lines.
    view.model()->headerDataChanged(Qt::Horizontal, 0, header->count() - 1);
}

} // namespace zv::qt
