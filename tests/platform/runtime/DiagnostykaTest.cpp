#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/Guarded.h"
#include "platform/runtime/Session.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class DiagnostykaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zv::resetSession();
        m_root =
            fs::temp_directory_path() / ("zv-diag-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
    }
    void TearDown() override
    {
        zv::resetSession();
        fs::remove_all(m_root);
    }
    static std::string read(const fs::path &p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path m_root;
};

TEST_F(DiagnostykaTest, TraceLinesGoToTheFileUnderTheDataRoot)
{
    auto d = zv::Diagnostyka::instance();
    d->wlaczona = true;
    d->trace("przed plikiem"); // kept until the file is named
    fs::path file = zv::Diagnostyka::defaultFile(m_root);
    EXPECT_EQ(file, m_root / "Diagnostyka" / "zv-trace.txt");
    ASSERT_TRUE(d->setFile(file));
    {
        zv::TraceScope scope("OknaStartowe");
        d->step("UzupelnianieSkladekZUS");
        d->wlaczona = false; // switched off inside: the pair still closes
    }
    d->step("niewidoczny");
    d->zakoncz();
    EXPECT_EQ(read(file), "przed plikiem\n+OknaStartowe\n* UzupelnianieSkladekZUS\n-OknaStartowe\n");
}

TEST_F(DiagnostykaTest, NothingWhenOffButErrorsAreAlwaysRecorded)
{
    auto d = zv::Diagnostyka::instance();
    {
        zv::TraceScope scope("Indeksowanie");
        d->step("krok");
        zv::guarded([] { throw zv::RuntimeError("Division by zero", "1/0"); },
                    [&](const zv::RuntimeError &e) { d->raportujBlad(e); });
    }
    EXPECT_EQ(d->lines(), std::vector<std::string>{"! Division by zero (1/0)"});
    EXPECT_EQ(d->errorCount(), 1u);
}

TEST_F(DiagnostykaTest, ReachableByName)
{
    auto d = zv::Diagnostyka::instance();
    d->send("WLACZONA", {zv::Value(true)});
    EXPECT_TRUE(d->wlaczona);
    d->send("trace", {zv::Value("+Z makra")});
    EXPECT_EQ(d->lines().back(), "+Z makra");
    EXPECT_EQ(zv::Diagnostyka::instance(), d); // one per session
}

TEST_F(DiagnostykaTest, UnwritableFileIsReportedAndLinesAreKept)
{
    fs::create_directories(m_root);
    std::ofstream(m_root / "plik") << "x"; // a file where the folder should be
    auto d = zv::Diagnostyka::instance();
    d->trace("linia");
    zv::Status s = d->setFile(m_root / "plik" / "zv-trace.txt");
    EXPECT_EQ(s.kind(), zv::Status::Kind::IOError);
    EXPECT_EQ(d->lines(), std::vector<std::string>{"linia"});
}

} // namespace
