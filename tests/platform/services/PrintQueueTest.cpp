// Print jobs against a real print service: a private cupsd on 127.0.0.1
// with one stopped printer, so that every job stays in its spool where the
// test can read what arrived.
#include "platform/services/PrintQueue.h"

#include "support/PrintService.h"

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <cstdlib>
#include <filesystem>

namespace zv {
namespace {

namespace fs = std::filesystem;
using testing::freePort;
using testing::PrintService;
using testing::writeTextFile;

// The print service this process talks to from now on (the library keeps
// the one it reached first otherwise).
void useService(const std::string &address)
{
    ::setenv("CUPS_SERVER", address.c_str(), 1);
    cupsSetServer(address.c_str());
}

const std::string kPdfA = "%PDF-1.4\n1 0 obj\n<< >>\nendobj\n%%EOF\n";
const std::string kPdfB = "%PDF-1.4\n2 0 obj\n<< >>\nendobj\n%%EOF\n";

TEST(PrintQueue, AJobReachesThePrintServiceWithEveryFile)
{
    PrintService service;
    ASSERT_TRUE(service.running()) << "the print service (" << PrintService::kProgram << ") does not run";
    useService(service.address());
    writeTextFile(fs::path(service.folder()) / "a.pdf", kPdfA);
    writeTextFile(fs::path(service.folder()) / "b.pdf", kPdfB);
    PrintJob job;
    job.printer = "Biuro";
    job.title = "Dokumenty okresu";
    job.files = {service.folder() + "/a.pdf", service.folder() + "/b.pdf"};
    job.copies = 2;
    job.pageRanges = "1-2";
    Result<SubmittedJob> taken = submitPrintJob(job);
    ASSERT_TRUE(taken) << taken.status().message();
    EXPECT_GT(taken->id, 0);
    EXPECT_EQ(service.documents(), (std::vector<std::string>{kPdfA, kPdfB}));
}

// A job that waits in the queue of a stopped printer, or that the service
// stopped, is taken, and the user learns that it waits and why, in the
// queue's own words.
TEST(PrintQueue, AJobKeptInTheQueueSaysWhyItWaits)
{
    struct Case {
        const char *name;
        PrintService::Printer printer;
        std::string reason; // the administrator's message
        std::string waiting;
        int files = 1;
    };
    const std::string waits = " czeka w jej kolejce i zostanie wydrukowany, gdy drukarka zostanie wznowiona.";
    const Case cases[] = {
        {"paused without a message", PrintService::Printer::Stopped, "",
         "Drukarka „Biuro” jest wstrzymana (powód: wstrzymana przez administratora). Wydruk „Lista”" + waits},
        {"paused with a message", PrintService::Printer::Stopped, "Wymiana tonera",
         "Drukarka „Biuro” jest wstrzymana (powód: Wymiana tonera). Wydruk „Lista”" + waits},
        // The device cannot be written: the service stops the printer with
        // the device's reason, and keeps the job.
        {"failing device", PrintService::Printer::Failing, "",
         "Drukarka „Biuro” jest wstrzymana (powód: Urządzenie nie odpowiada). Wydruk „Lista”" + waits},
        {"a job of two files the service cannot prepare", PrintService::Printer::Unprepared, "",
         "Usługa drukowania wstrzymała wydruk „Lista” (powód: brak programu, który przygotowuje wydruk). "
         "Wydruk "
         "czeka w kolejce drukarki „Biuro” na wznowienie albo usunięcie.",
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrintService service(c.printer, c.reason);
        ASSERT_TRUE(service.running()) << "the print service (" << PrintService::kProgram << ") does not run";
        useService(service.address());
        writeTextFile(fs::path(service.folder()) / "a.pdf", kPdfA);
        PrintJob job;
        job.printer = "Biuro";
        job.title = "Lista";
        job.files = std::vector<std::string>(std::size_t(c.files), service.folder() + "/a.pdf");
        Result<SubmittedJob> taken = submitPrintJob(job);
        ASSERT_TRUE(taken) << taken.status().message();
        EXPECT_EQ(taken->waiting, c.waiting);
    }
}

TEST(PrintQueue, RefusedJobsSayWhy)
{
    struct Case {
        PrintService::Printer queue;
        std::string printer;
        bool files;    // a file to print
        bool existing; // the file is there
        Status::Kind kind;
        std::string message;
    };
    const Case cases[] = {
        {PrintService::Printer::Stopped, "Biuro", false, true, Status::Kind::InvalidArgument,
         "nothing to print"},
        {PrintService::Printer::Stopped, "", true, true, Status::Kind::InvalidArgument, "no printer chosen"},
        {PrintService::Printer::Stopped, "Biuro", true, false, Status::Kind::NotFound,
         "brak.pdf: no such file to print"},
        {PrintService::Printer::Stopped, "Nieznana", true, true, Status::Kind::NotFound,
         "usługa drukowania nie ma drukarki „Nieznana”"},
        // A queue an administrator closed, in its own words.
        {PrintService::Printer::Refusing, "Biuro", true, true, Status::Kind::IOError,
         "drukarka „Biuro” nie przyjmuje wydruków (powód: Przegląd drukarki do piątku)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        PrintService service(c.queue,
                             c.queue == PrintService::Printer::Refusing ? "Przegląd drukarki do piątku" : "");
        ASSERT_TRUE(service.running()) << "the print service (" << PrintService::kProgram << ") does not run";
        useService(service.address());
        const std::string pdf = service.folder() + "/a.pdf";
        writeTextFile(pdf, kPdfA);
        PrintJob job;
        job.printer = c.printer;
        if (c.files)
            job.files = {c.existing ? pdf : service.folder() + "/brak.pdf"};
        Result<SubmittedJob> taken = submitPrintJob(job);
        ASSERT_FALSE(taken) << c.message;
        EXPECT_EQ(taken.status().kind(), c.kind) << c.message;
        EXPECT_TRUE(taken.status().message().ends_with(c.message)) << taken.status().message();
        EXPECT_TRUE(service.documents().empty());
    }
}

TEST(PrintQueue, AnUnreachableServiceIsReported)
{
    testing::TempFolder folder;
    const std::string pdf = folder.path() + "/a.pdf";
    writeTextFile(pdf, kPdfA);
    const std::string port = std::to_string(freePort());
    useService("127.0.0.1:" + port);
    PrintJob job;
    job.printer = "Biuro";
    job.files = {pdf};
    Result<SubmittedJob> taken = submitPrintJob(job);
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.status().kind(), Status::Kind::IOError);
    EXPECT_EQ(taken.status().message(), "usługa drukowania jest niedostępna (127.0.0.1:" + port +
                                            "); sprawdź, czy działa i czy program ma do niej dostęp");
}

} // namespace
} // namespace zv
