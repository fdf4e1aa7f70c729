// Print jobs against a real print service: a private cupsd on 127.0.0.1
// with one stopped printer, so that every job stays in its spool where the
// test can read what arrived.
#include "platform/services/PrintQueue.h"

#include "support/PrintService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace zv {
namespace {

namespace fs = std::filesystem;
using testing::freePort;
using testing::PrintService;
using testing::writeTextFile;

const std::string kPdfA = "%PDF-1.4\n1 0 obj\n<< >>\nendobj\n%%EOF\n";
const std::string kPdfB = "%PDF-1.4\n2 0 obj\n<< >>\nendobj\n%%EOF\n";

TEST(PrintQueue, AJobReachesThePrintServiceWithEveryFile)
{
    PrintService service;
    ASSERT_TRUE(service.running()) << "the print service (" << PrintService::kProgram << ") does not run";
    ::setenv("CUPS_SERVER", service.address().c_str(), 1);
    writeTextFile(fs::path(service.folder()) / "a.pdf", kPdfA);
    writeTextFile(fs::path(service.folder()) / "b.pdf", kPdfB);
    PrintJob job;
    job.printer = "Biuro";
    job.title = "Dokumenty okresu";
    job.files = {service.folder() + "/a.pdf", service.folder() + "/b.pdf"};
    job.copies = 2;
    job.pageRanges = "1-2";
    Result<int> id = submitPrintJob(job);
    ASSERT_TRUE(id) << id.status().message();
    EXPECT_GT(*id, 0);
    EXPECT_EQ(service.documents(), (std::vector<std::string>{kPdfA, kPdfB}));
}

TEST(PrintQueue, RefusedJobsSayWhy)
{
    PrintService service;
    ASSERT_TRUE(service.running()) << "the print service (" << PrintService::kProgram << ") does not run";
    ::setenv("CUPS_SERVER", service.address().c_str(), 1);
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
        {"Nieznana", {pdf}, Status::Kind::IOError, "usługa drukowania nie przyjęła wydruku: "},
    };
    for (const Case &c : cases) {
        PrintJob job;
        job.printer = c.printer;
        job.files = c.files;
        Result<int> id = submitPrintJob(job);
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
    ::setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(freePort())).c_str(), 1);
    PrintJob job;
    job.printer = "Biuro";
    job.files = {pdf};
    Result<int> id = submitPrintJob(job);
    ASSERT_FALSE(id);
    EXPECT_EQ(id.status().kind(), Status::Kind::IOError);
    EXPECT_EQ(id.status().message().rfind("usługa drukowania nie przyjęła wydruku: ", 0), 0u)
        << id.status().message();
}

} // namespace
} // namespace zv
