#include "platform/ui/qt/PrintDialog.h"

#include "platform/os/FileSystem.h"
#include "platform/services/PrintQueue.h"
#include "platform/ui/qt/WindowPlacement.h"

#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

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

} // namespace

Result<PrintOutcome> printWithDialog(const PrintRequest &request, QWidget *owner)
{
    if (request.files.empty())
        return PrintOutcome::Cancelled;
    QPrinter printer;
    printer.setDocName(QString::fromStdString(request.title));
    const bool allLandscape = std::all_of(request.files.begin(), request.files.end(),
                                          [](const PrintRequest::File &f) { return f.landscape; });
    printer.setPageOrientation(allLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle("Drukuj");
    dialog.setWindowModality(Qt::ApplicationModal);
    // A file keeps one document; several go to a printer.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, request.files.size() == 1);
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
        if (target.empty())
            return Status::invalidArgument("no file named to print to");
        if (Status copied = os::copyFile(request.files.front().path, target); !copied)
            return copied;
        return PrintOutcome::Sent;
    }
    PrintJob job;
    job.printer = printer.printerName().toStdString();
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
        if (Result<int> sent = submitPrintJob(job); !sent)
            return sent.status();
    }
    return PrintOutcome::Sent;
}

} // namespace zv::qt
