#include "platform/ui/qt/PathDialog.h"

#include "platform/ui/qt/WindowPlacement.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTreeView>

namespace zv::qt {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 480;

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

// "Kopie (*.zip)" -> "zip": the extension a typed name without one gets.
QString defaultSuffix(const std::vector<std::string> &filters)
{
    if (filters.empty())
        return {};
    static const QRegularExpression kOnePattern(R"(\(\*\.(\w+)\)\s*$)");
    QRegularExpressionMatch match = kOnePattern.match(qs(filters.front()));
    return match.hasMatch() ? match.captured(1) : QString();
}

// The folder a dialog opens in for a proposed path whose folders may not
// exist yet (a first backup's "Kopie"): the nearest one that does.
QString nearestExistingFolder(const QString &folder)
{
    QFileInfo info(folder);
    while (!info.isDir() && !info.isRoot())
        info.setFile(info.absolutePath());
    return info.absoluteFilePath();
}

} // namespace

std::optional<std::string> choosePath(const PathRequest &request, QWidget *owner)
{
    QFileDialog dialog(owner, qs(request.title));
    dialog.setWindowModality(Qt::ApplicationModal);
    const QString proposed = qs(request.proposed);
    switch (request.kind) {
    case PathRequest::Kind::OpenFile:
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setLabelText(QFileDialog::Accept, "Otwórz");
        break;
    case PathRequest::Kind::SaveFile:
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setLabelText(QFileDialog::Accept, "Zapisz");
        dialog.setDefaultSuffix(defaultSuffix(request.filters));
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        break;
    case PathRequest::Kind::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setLabelText(QFileDialog::Accept, "Wybierz");
        break;
    }
    dialog.setLabelText(QFileDialog::Reject, "Anuluj");
    dialog.setLabelText(QFileDialog::LookIn, "Szukaj w:");
    dialog.setLabelText(QFileDialog::FileName,
                        request.kind == PathRequest::Kind::Folder ? "Katalog:" : "Nazwa pliku:");
    dialog.setLabelText(QFileDialog::FileType, "Pliki typu:");
    if (!request.filters.empty()) {
        QStringList filters;
        for (const std::string &filter : request.filters)
            filters << qs(filter);
        dialog.setNameFilters(filters);
    }
    if (!proposed.isEmpty()) {
        // A proposed folder opens as it is; a proposed file opens its folder
        // with its name filled in.
        QFileInfo info(proposed);
        if (request.kind == PathRequest::Kind::Folder || info.isDir()) {
            dialog.setDirectory(nearestExistingFolder(proposed));
        } else {
            dialog.setDirectory(nearestExistingFolder(info.absolutePath()));
            dialog.selectFile(info.fileName());
        }
    }
    // Wide enough for the list's columns (name, size, kind, date) to show
    // whole; the name takes the room the others leave.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(kWidth, kHeight)));
    if (auto *details = dialog.findChild<QTreeView *>("treeView")) {
        details->header()->setStretchLastSection(false);
        details->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    centreDialogOver(dialog, owner);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::cleanPath(QFileInfo(dialog.selectedFiles().front()).absoluteFilePath()).toStdString();
}

} // namespace zv::qt
