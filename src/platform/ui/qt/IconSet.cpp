#include "platform/ui/qt/IconSet.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QStandardPaths>

#include <utility>

namespace zv::qt {
namespace {

// The theme whose pictures the program shows.
constexpr const char *kTheme = "icons/Adwaita";

// Number -> picture, by what the buttons, windows and toolbar functions with
// that number do. A picture is named without its ending: the theme's
// one-colour (symbolic) file is taken when there is one, for one look
// across the bar, else its full-colour one.
constexpr std::pair<int, const char *> kPictures[] = {
    {1, "mimetypes/x-office-spreadsheet"},                  // the program's windows
    {2, "actions/list-add"},                                // the toolbar's "add a function" button
    {4, "devices/printer"},                                 // Drukuj
    {6, "actions/document-new"},                            // Dodaj, Nowy, Nowa firma
    {7, "legacy/help-browser"},                             // Pomoc techniczna
    {8, "actions/document-edit"},                           // Edytuj; documents not posted yet
    {9, "emblems/emblem-ok"},                               // OK, Zapisz; posted documents
    {10, "actions/process-stop"},                           // Anuluj, Przerwij
    {12, "actions/edit-delete"},                            // Usuń
    {20, "legacy/accessories-calculator"},                  // compute
    {24, "ui/window-close"},                                // Anuluj, Zamknij
    {25, "devices/media-floppy"},                           // Wykonaj kopię
    {30, "mimetypes/x-office-address-book"},                // Dane firmy
    {31, "status/avatar-default"},                          // Dane właściciela
    {32, "legacy/system-users"},                            // Właściciele i wspólnicy
    {33, "actions/view-sort-ascending"},                    // Skala podatkowa
    {34, "places/folder-download"},                         // Uaktualnij, Pobierz; Stawki ryczałtu
    {35, "status/changes-prevent"},                         // Zakończenie okresu
    {36, "actions/appointment-new"},                        // Nowy rok księgowy
    {37, "places/user-trash"},                              // Usunięcie roku księgowego
    {38, "legacy/preferences-desktop-appearance"},          // Edycja paska narzędzi
    {39, "categories/applications-engineering"},            // Naprawa bazy danych
    {40, "actions/view-refresh"},                           // Przywracanie stanów magazynowych
    {41, "devices/media-floppy"},                           // Kopia bezpieczeństwa
    {42, "actions/document-revert"},                        // Odtworzenie kopii bezpieczeństwa
    {43, "actions/document-open-recent"},                   // Historia zmian
    {44, "actions/star-new"},                               // Nowości w programie
    {48, "actions/document-open"},                          // Mam archiwum
    {49, "status/dialog-information"},                      // Instrukcja, information
    {54, "actions/go-previous"},                            // Wstecz
    {55, "actions/go-next"},                                // Dalej
    {69, "actions/media-playback-start"},                   // Uruchom
    {78, "actions/media-skip-forward"},                     // Odłóż, Pomiń
    {79, "status/avatar-default"},                          // the owner's data
    {80, "actions/mail-send"},                              // Portal, Wyślij
    {82, "actions/document-properties"},                    // Przygotuj; the first start
    {92, "actions/go-up"},                                  // W górę
    {93, "actions/go-down"},                                // W dół
    {94, "actions/view-more-horizontal"},                   // Separator
    {105, "status/software-update-available"},              // what's new
    {117, "actions/insert-text"},                           // Przykład, Wypełnij
    {118, "mimetypes/x-office-spreadsheet"},                // Stawki: the partners' rates
    {122, "mimetypes/x-office-spreadsheet"},                // Stawki VAT, rate tables
    {126, "actions/document-open-recent"},                  // the change history, the update reminder
    {153, "devices/drive-harddisk"},                        // Indeksowanie bazy danych
    {157, "categories/preferences-system"},                 // Ustawienia, Więcej opcji
    {158, "legacy/user-info"},                              // persons who may issue invoices
    {185, "mimetypes/x-office-calendar"},                   // the accounting period
    {195, "legacy/preferences-desktop-keyboard-shortcuts"}, // Skróty klawiszowe
    {197, "actions/view-list"},                             // the VAT register on show
    {198, "mimetypes/package-x-generic"},                   // the default warehouse
    {287, "legacy/accessories-text-editor"},                // the company notes
    {315, "actions/list-add"},                              // Nowa suma
};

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
        QString base = QDir(root).filePath(sizeFolder(size) + "/" + file);
        for (const QString &path : {base + "-symbolic.symbolic.png", base + ".png"}) {
            if (QFileInfo::exists(path))
                return path;
        }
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
