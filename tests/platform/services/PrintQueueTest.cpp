// Print jobs against a real print service: a private cupsd on 127.0.0.1
// with one stopped printer, so that every job stays in its spool where the
// test can read what arrived.
#include "platform/services/PrintQueue.h"

#include "support/PrintService.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace zv {
namespace {

namespace fs = std::filesystem;
using testing::freePort;
using testing::PrintService;
using testing::writeTextFile;

// The client library keeps the address it read first: each test's service
// is named to it again.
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
    Result<PrintReceipt> id = submitPrintJob(job);
    ASSERT_TRUE(id) << id.status().message();
    EXPECT_GT(id->id, 0);
    EXPECT_EQ(service.documents(), (std::vector<std::string>{kPdfA, kPdfB}));
}

TEST(PrintQueue, RefusedJobsSayWhy)
{
    PrintService service;
    ASSERT_TRUE(service.running()) << "the print service (" << PrintService::kProgram << ") does not run";
    useService(service.address());
    const std::string pdf = service.folder() + "/a.pdf";
    writeTextFile(pdf, kPdfA);
    struct Case {
        std::string printer;
        std::vector<std::string> files;
        Status::Kind kind;
        std::string message;
    };
    const Case cases[] = {
        {"Biuro", {}, Status::Kind::InvalidArgument, "nothing to print"},
        {"", {pdf}, Status::Kind::InvalidArgument, "no printer chosen"},
        {"Biuro",
         {service.folder() + "/brak.pdf"},
         Status::Kind::NotFound,
         "brak.pdf: no such file to print"},
        {"Nieznana", {pdf}, Status::Kind::NotFound, "usługa drukowania nie ma drukarki „Nieznana”"},
    };
    for (const Case &c : cases) {
        PrintJob job;
        job.printer = c.printer;
        job.files = c.files;
        Result<PrintReceipt> id = submitPrintJob(job);
        ASSERT_FALSE(id) << c.message;
        EXPECT_EQ(id.status().kind(), c.kind) << c.message;
        EXPECT_NE(id.status().message().find(c.message), std::string::npos) << id.status().message();
    }
    EXPECT_TRUE(service.documents().empty());
}

TEST(PrintQueue, AnUnreachableServiceIsReported)
{
    testing::TempFolder folder;
    const std::string pdf = folder.path() + "/a.pdf";
    writeTextFile(pdf, kPdfA);
    const std::string address = "127.0.0.1:" + std::to_string(freePort());
    useService(address);
    PrintJob job;
    job.printer = "Biuro";
    job.files = {pdf};
    Result<PrintReceipt> id = submitPrintJob(job);
    ASSERT_FALSE(id);
    EXPECT_EQ(id.status().kind(), Status::Kind::IOError);
    EXPECT_EQ(id.status().message(), "nie można połączyć się z usługą drukowania (" + address +
                                         "): usługa nie działa albo adres jest błędny");
}

// A queue that does not print now: one that takes no jobs refuses with its
// reason and keeps nothing; one stopped by its administrator, or by a device
// that failed, keeps the job and the user reads that it waits, and why.
TEST(PrintQueue, AQueueThatDoesNotPrintSaysSoInPolishWithItsReason)
{
    const struct {
        const char *what;
        PrintService::Printer printer;
        const char *reason;  // the queue's state message
        const char *refusal; // the whole failure, or nothing
        const char *waiting; // the start of the sentence of a job kept, or nothing
        const char *because; // in the sentence
    } cases[] = {
        {"closed", PrintService::Printer::Refusing, "Brak papieru",
         "drukarka „Biuro” nie przyjmuje wydruków "
         "(powód podany przez drukarkę: Brak papieru)",
         nullptr, nullptr},
        {"closed without a reason", PrintService::Printer::Refusing, "",
         "drukarka „Biuro” nie przyjmuje wydruków", nullptr, nullptr},
        {"stopped", PrintService::Printer::Stopped, "Serwis", nullptr,
         "Wydruk czeka w kolejce drukarki „Biuro”: drukarka jest wstrzymana (powód podany przez drukarkę: "
         "Serwis). "
         "Zostanie wydrukowany, gdy drukarka zostanie wznowiona.",
         nullptr},
        {"stopped without a reason", PrintService::Printer::Stopped, "", nullptr,
         "Wydruk czeka w kolejce drukarki „Biuro”: drukarka jest wstrzymana. Zostanie wydrukowany, gdy "
         "drukarka "
         "zostanie wznowiona.",
         nullptr},
        {"a failing device", PrintService::Printer::FailingDevice, "", nullptr,
         "Wydruk czeka w kolejce drukarki „Biuro”: drukarka jest wstrzymana (powód podany przez drukarkę: ",
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PrintService service(c.printer, c.reason);
        ASSERT_TRUE(service.running()) << "the print service (" << PrintService::kProgram << ") does not run";
        useService(service.address());
        const std::string pdf = service.folder() + "/a.pdf";
        writeTextFile(pdf, kPdfA);
        PrintJob job;
        job.printer = "Biuro";
        job.files = {pdf};
        Result<PrintReceipt> sent = submitPrintJob(job);
        if (c.refusal) {
            ASSERT_FALSE(sent);
            EXPECT_EQ(sent.status().message(), c.refusal);
            EXPECT_TRUE(service.documents().empty());
            continue;
        }
        ASSERT_TRUE(sent) << sent.status().message();
        EXPECT_GT(sent->id, 0);
        if (c.because)
            EXPECT_TRUE(sent->waiting.starts_with(c.waiting)) << sent->waiting;
        else
            EXPECT_EQ(sent->waiting, c.waiting);
        EXPECT_EQ(service.documents(), (std::vector<std::string>{kPdfA}));
    }
}

} // namespace
} // namespace zv
