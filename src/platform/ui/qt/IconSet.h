// The program's icons by number. Each number the windows use has a picture
// from the desktop's freely licensed icon theme, read at run time from the
// theme's folder; every other number, and a number whose picture is
// missing, shows one fallback picture drawn here.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

#include <map>
#include <vector>

namespace zv::qt {

enum class IconSize { Small = 16, Large = 32 };

class IconSet {
public:
    // Looks in the theme folders the system lists (XDG_DATA_DIRS).
    IconSet();
    // Looks only in `themeRoot` (the folder holding 16x16/, 32x32/, ...).
    explicit IconSet(QString themeRoot);

    // Both sizes, for a button or a window.
    QIcon icon(int number) const;
    QPixmap picture(int number, IconSize size) const;
    // True when `number` shows a picture of its own, not the fallback.
    bool hasOwnPicture(int number) const;
    static QPixmap fallback(IconSize size);

    // The numbers that have a picture of their own.
    static std::vector<int> mappedNumbers();
    // The theme picture of a number, relative to a size folder and without
    // its ending; "" for none.
    static QString themeFile(int number);

private:
    QString find(int number, IconSize size) const;

    std::vector<QString> m_roots;
    mutable std::map<std::pair<int, int>, QPixmap> m_cache;
};

} // namespace zv::qt
