#include "platform/ui/qt/IconSet.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QStandardPaths>

#include <array>
#include <utility>

namespace zv::qt {
namespace {

// The theme whose pictures the program shows.
constexpr const char *kTheme = "icons/Adwaita";

// Number -> picture, by what the buttons and windows with that number do.
constexpr std::array<std::pair<int, const char *>, 19> kPictures{{
    {1, "mimetypes/x-office-spreadsheet.png"},                     // the program's windows
    {2, "places/user-desktop.png"},                                // the desktop picture
    {4, "devices/printer.png"},                                    // Drukuj
    {6, "actions/document-new-symbolic.symbolic.png"},             // Dodaj, Nowy, a file
    {8, "actions/document-edit-symbolic.symbolic.png"},            // Edytuj
    {9, "emblems/emblem-ok-symbolic.symbolic.png"},                // OK
    {10, "legacy/accessories-dictionary-symbolic.symbolic.png"},   // Księguj
    {12, "actions/edit-delete-symbolic.symbolic.png"},             // Usuń
    {20, "legacy/accessories-calculator-symbolic.symbolic.png"},   // compute
    {24, "actions/process-stop-symbolic.symbolic.png"},            // Anuluj, Przerwij
    {34, "places/folder-download-symbolic.symbolic.png"},          // Pobierz, Wprowadź
    {49, "status/dialog-information-symbolic.symbolic.png"},       // information
    {78, "actions/media-skip-forward-symbolic.symbolic.png"},      // Pomiń
    {79, "status/avatar-default-symbolic.symbolic.png"},           // the owner's data
    {80, "actions/mail-send-symbolic.symbolic.png"},               // Portal, Wyślij
    {117, "actions/insert-text-symbolic.symbolic.png"},            // Przykład, Wypełnij
    {122, "mimetypes/x-office-spreadsheet-symbolic.symbolic.png"}, // rate tables
    {153, "devices/drive-harddisk-symbolic.symbolic.png"},         // database work
    {157, "categories/preferences-system-symbolic.symbolic.png"},  // more options
}};

QString sizeFolder(IconSize size)
{
    int n = static_cast<int>(size);
    return QString("%1x%1").arg(n);
}

} // namespace

IconSet::IconSet()
{
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        m_roots.push_back(QDir(dir).filePath(kTheme));
    m_roots.push_back(QString("/usr/share/") + kTheme);
}

IconSet::IconSet(QString themeRoot) : m_roots{std::move(themeRoot)} {}

QString IconSet::themeFile(int number)
{
    for (const auto &[n, file] : kPictures) {
        if (n == number)
            return QString::fromUtf8(file);
    }
    return {};
}

std::vector<int> IconSet::mappedNumbers()
{
    std::vector<int> numbers;
    for (const auto &entry : kPictures)
        numbers.push_back(entry.first);
    return numbers;
}

QString IconSet::find(int number, IconSize size) const
{
    QString file = themeFile(number);
    if (file.isEmpty())
        return {};
    for (const QString &root : m_roots) {
        QString path = QDir(root).filePath(sizeFolder(size) + "/" + file);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

bool IconSet::hasOwnPicture(int number) const
{
    return !find(number, IconSize::Small).isEmpty() && !find(number, IconSize::Large).isEmpty();
}

QPixmap IconSet::picture(int number, IconSize size) const
{
    auto key = std::make_pair(number, static_cast<int>(size));
    auto it = m_cache.find(key);
    if (it != m_cache.end())
        return it->second;
    QPixmap pixmap;
    QString path = find(number, size);
    if (!path.isEmpty())
        pixmap.load(path);
    if (pixmap.isNull())
        pixmap = fallback(size);
    m_cache.emplace(key, pixmap);
    return pixmap;
}

QIcon IconSet::icon(int number) const
{
    QIcon icon;
    icon.addPixmap(picture(number, IconSize::Small));
    icon.addPixmap(picture(number, IconSize::Large));
    return icon;
}

QPixmap IconSet::fallback(IconSize size)
{
    // A grey frame with a question mark: plainly "no picture for this".
    int n = static_cast<int>(size);
    QPixmap pixmap(n, n);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(110, 110, 110), n / 16.0));
    painter.setBrush(QColor(235, 235, 235));
    painter.drawRoundedRect(QRectF(0.5, 0.5, n - 1.0, n - 1.0), n / 6.0, n / 6.0);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(n * 3 / 4);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, n, n), Qt::AlignCenter, "?");
    return pixmap;
}

} // namespace zv::qt
