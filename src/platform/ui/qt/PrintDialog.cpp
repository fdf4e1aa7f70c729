#include "platform/ui/qt/PrintDialog.h"

#include "platform/os/FileSystem.h"
#include "platform/services/PrintQueue.h"
#include "platform/ui/qt/PathDialog.h"
#include "platform/ui/qt/WindowPlacement.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <filesystem>
#include <set>

namespace zv::qt {
namespace {

constexpr int kMinimumWidth = 560;

PrintJob::Sides sidesOf(QPrinter::DuplexMode mode)
{
    switch (mode) {
    case QPrinter::DuplexLongSide:
    case QPrinter::DuplexAuto: return PrintJob::Sides::LongEdge;
    case QPrinter::DuplexShortSide: return PrintJob::Sides::ShortEdge;
    case QPrinter::DuplexNone: break;
    }
    return PrintJob::Sides::OneSided;
}

std::string inQuotes(const std::string &text)
{
    return "„" + text + "”";
}

std::string fileNameOf(const std::string &path)
{
    return QFileInfo(QString::fromStdString(path)).fileName().toStdString();
}

bool sameFile(const std::string &a, const std::string &b)
{
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

Status notWritten(const std::string &target, const Status &why)
{
    return Status::ioError("Nie udało się zapisać pliku " + inQuotes(target) + " (" + why.message() +
                           "). Wybierz inny katalog albo sprawdź, czy można w nim zapisywać.");
}

Result<PrintOutcome> copyToFile(const std::string &from, const std::string &target)
{
    if (target.empty())
        return Status::invalidArgument("Nie podano nazwy pliku PDF. Wybierz „Drukuj do pliku (PDF)” i wpisz "
                                       "nazwę pliku.");
    if (!sameFile(from, target)) {
        if (Status copied = os::copyFile(from, target); !copied)
            return notWritten(target, copied);
    }
    return PrintOutcome::Sent;
}

// The documents written into `folder`, each under its own name (a name
// that two of them share gets a number). Files of those names already
// there are replaced only when the user agrees.
Result<PrintOutcome> copyIntoFolder(const PrintRequest &request, const std::string &folder,
                                    const AskUser &ask)
{
    const QDir dir(QString::fromStdString(folder));
    std::vector<std::string> targets;
    std::set<QString> taken;
    std::string existing;
    for (const PrintRequest::File &file : request.files) {
        const QFileInfo source(QString::fromStdString(file.path));
        QString name = source.fileName();
        for (int n = 2; taken.count(name) != 0; ++n)
            name = source.completeBaseName() + QString(" (%1).").arg(n) + source.suffix();
        taken.insert(name);
        const std::string target = dir.filePath(name).toStdString();
        targets.push_back(target);
        if (QFileInfo::exists(QString::fromStdString(target)) && !sameFile(file.path, target))
            existing += "\r\n" + name.toStdString();
    }
    if (!existing.empty()) {
        Message question;
        question.kind = MessageKind::Question;
        question.noByDefault = true; // yes replaces the files there
        question.title = "Drukuj do pliku";
        question.text = "W katalogu " + inQuotes(folder) + " są już pliki o tych nazwach:" + existing +
                        "\r\nCzy chcesz je zastąpić?";
        if (ask(question).button != 1)
            return PrintOutcome::Cancelled;
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (Result<PrintOutcome> copied = copyToFile(request.files[i].path, targets[i]); !copied)
            return copied;
    }
    return PrintOutcome::Sent;
}

Result<PrintOutcome> chooseFolderAndCopy(const PrintRequest &request, const std::string &proposed,
                                         QWidget *owner, const AskUser &ask)
{
    PathRequest folder;
    folder.kind = PathRequest::Kind::Folder;
    folder.title = "Wybierz katalog na dokumenty (PDF)";
    folder.proposed = proposed;
    const std::optional<std::string> chosen = choosePath(folder, owner);
    if (!chosen)
        return PrintOutcome::Cancelled;
    return copyIntoFolder(request, *chosen, ask);
}

// No printer to offer: the user hears so and may keep the documents as
// files instead.
Result<PrintOutcome> saveWithoutPrinter(const PrintRequest &request, QWidget *owner, const AskUser &ask)
{
    const bool several = request.files.size() > 1;
    Message offer;
    offer.kind = MessageKind::CustomQuestion;
    offer.title = "Drukuj";
    offer.text =
        several ? "Nie znaleziono żadnej drukarki.\r\nDokumenty (" + std::to_string(request.files.size()) +
                      ") można zapisać jako pliki PDF w wybranym katalogu, każdy pod własną nazwą."
                : std::string("Nie znaleziono żadnej drukarki.\r\nDokument można zapisać do pliku PDF.");
    offer.captions = {several ? "Zapisz w katalogu..." : "Zapisz do pliku...", "Anuluj"};
    if (ask(offer).button != 1)
        return PrintOutcome::Cancelled;
    const std::string home = QDir::homePath().toStdString();
    if (several)
        return chooseFolderAndCopy(request, home, owner, ask);
    PathRequest file;
    file.kind = PathRequest::Kind::SaveFile;
    file.title = "Drukuj do pliku (PDF)";
    file.proposed = home + "/" + fileNameOf(request.files.front().path);
    file.filters = {"Dokumenty PDF (*.pdf)"};
    const std::optional<std::string> chosen = choosePath(file, owner);
    if (!chosen)
        return PrintOutcome::Cancelled;
    return copyToFile(request.files.front().path, *chosen);
}

} // namespace

Result<PrintOutcome> printWithDialog(const PrintRequest &request, QWidget *owner, const AskUser &ask)
{
    if (request.files.empty())
        return PrintOutcome::Cancelled;
    for (const PrintRequest::File &file : request.files) {
        if (!QFileInfo::exists(QString::fromStdString(file.path)))
            return Status::notFound("Nie ma pliku do wydrukowania: " + inQuotes(file.path) + ".");
    }
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        return saveWithoutPrinter(request, owner, ask);

    QPrinter printer;
    printer.setDocName(QString::fromStdString(request.title));
    const bool allLandscape = std::all_of(request.files.begin(), request.files.end(),
                                          [](const PrintRequest::File &f) { return f.landscape; });
    printer.setPageOrientation(allLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle("Drukuj");
    dialog.setWindowModality(Qt::ApplicationModal);
    // A file keeps one document: several are then written into a folder.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    // Wide enough for the printer's name and the output file's path.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(kMinimumWidth, 0)));
    centreDialogOver(dialog, owner);
    if (dialog.exec() != QDialog::Accepted)
        return PrintOutcome::Cancelled;

    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const std::string target = printer.outputFileName().toStdString();
        if (request.files.size() == 1)
            return copyToFile(request.files.front().path, target);
        const std::string near = target.empty()
                                     ? QDir::homePath().toStdString()
                                     : QFileInfo(printer.outputFileName()).absolutePath().toStdString();
        return chooseFolderAndCopy(request, near, owner, ask);
    }
    PrintJob job;
    job.printer = printer.printerName().toStdString();
    if (job.printer.empty())
        return Status::invalidArgument(
            "Nie wybrano drukarki. Wybierz drukarkę albo „Drukuj do pliku (PDF)”.");
    job.title = request.title;
    job.copies = printer.copyCount();
    job.collate = printer.collateCopies();
    job.sides = sidesOf(printer.duplex());
    if (printer.printRange() == QPrinter::PageRange)
        job.pageRanges = printer.pageRanges().toString().toStdString();
    // The print service turns every document of a job the same way: files
    // of the other orientation make a job of their own.
    for (bool landscape : {false, true}) {
        job.files.clear();
        job.landscape = landscape;
        for (const PrintRequest::File &file : request.files) {
            if (file.landscape == landscape)
                job.files.push_back(file.path);
        }
        if (job.files.empty())
            continue;
        Result<SubmittedJob> sent = submitPrintJob(job);
        if (!sent)
            return Status::ioError("Nie udało się wysłać wydruku na drukarkę " + inQuotes(job.printer) +
                                   ": " + sent.status().message() +
                                   ". Sprawdź drukarkę albo wybierz „Drukuj do pliku (PDF)”.");
        // Taken, but not printed yet: the user learns why it waits.
        if (!sent->waiting.empty())
            ask(Message{.kind = MessageKind::Notice, .text = sent->waiting, .title = "Drukuj"});
    }
    return PrintOutcome::Sent;
}

} // namespace zv::qt
