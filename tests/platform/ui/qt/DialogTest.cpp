// The desktop's file and folder choosers and its print dialog: what the
// user picks comes back to the program, and a print job reaches the print
// service (a private one, see support/PrintService.h).
#include "QtTestSupport.h"

#include "support/PrintService.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>

#include <cstdlib>
#include <filesystem>

namespace zv::testing {
namespace {

namespace fs = std::filesystem;

TEST_F(QtTest, ChoosersAnswerWithTheAbsolutePathTheUserPicked)
{
    TempFolder folder;
    writeTextFile(fs::path(folder.path()) / "Kopia.zip", "PK");
    struct Case {
        PathRequest::Kind kind;
        std::string proposed;
        std::string typed; // "" cancels the chooser
        std::optional<std::string> chosen;
    };
    const std::string f = folder.path();
    const Case cases[] = {
        {PathRequest::Kind::OpenFile, f + "/Kopia.zip", "Kopia.zip", f + "/Kopia.zip"},
        // A new file of a kind with one extension gets it when typed without.
        {PathRequest::Kind::SaveFile, f + "/Nowa.zip", "Nowa", f + "/Nowa.zip"},
        {PathRequest::Kind::Folder, f, f, f},
        {PathRequest::Kind::OpenFile, f, "", std::nullopt},
    };
    for (const Case &c : cases) {
        PathRequest request;
        request.kind = c.kind;
        request.title = "Wybierz";
        request.proposed = c.proposed;
        request.filters = {"Kopie bezpieczeństwa (*.zip)"};
        QString title;
        whenModalShows([&](QWidget &modal) {
            auto *dialog = qobject_cast<QFileDialog *>(&modal);
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            if (c.typed.empty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(QString::fromStdString(c.typed));
            static_cast<QDialog *>(dialog)->accept();
        });
        EXPECT_EQ(qt->choosePath(request), c.chosen) << c.typed;
        EXPECT_EQ(title, "Wybierz");
    }
}

TEST_F(QtTest, ThePrintDialogSendsTheFilesToTheChosenPrinter)
{
    PrintService service;
    ASSERT_TRUE(service.running()) << "the print service (" << PrintService::kProgram << ") does not run";
    ::setenv("CUPS_SERVER", service.address().c_str(), 1);
    const std::string pdf = service.folder() + "/Lista.pdf";
    writeTextFile(pdf, "%PDF-1.4\n%%EOF\n");
    PrintRequest request;
    request.title = "Lista";
    request.files = {{pdf, false}};

    // Cancelling the dialog prints nothing and is no failure.
    whenModalShows([](QWidget &modal) { static_cast<QDialog &>(modal).reject(); });
    Result<PrintOutcome> cancelled = qt->print(request);
    ASSERT_TRUE(cancelled) << cancelled.status().message();
    EXPECT_EQ(*cancelled, PrintOutcome::Cancelled);
    EXPECT_TRUE(service.documents().empty());

    QString printer;
    whenModalShows([&](QWidget &modal) {
        auto *dialog = qobject_cast<QPrintDialog *>(&modal);
        ASSERT_NE(dialog, nullptr);
        printer = dialog->printer()->printerName();
        static_cast<QDialog *>(dialog)->accept();
    });
    Result<PrintOutcome> printed = qt->print(request);
    ASSERT_TRUE(printed) << printed.status().message();
    EXPECT_EQ(*printed, PrintOutcome::Sent);
    EXPECT_EQ(printer, "Biuro") << "the service's default printer is offered first";
    EXPECT_EQ(service.documents(), std::vector<std::string>{"%PDF-1.4\n%%EOF\n"});
}

} // namespace
} // namespace zv::testing
