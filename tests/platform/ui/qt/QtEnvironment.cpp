// One QApplication for all tests of the program, made before the first and
// gone after the last.
#include <QApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

class QtEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        // No display needed: Qt draws into memory, on a screen of the size
        // the program is tried on by hand (1600 x 1000 at 96 dpi), or of the
        // size ZV_TEST_SCREEN gives ("1024x600": a small laptop's).
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        if (std::string(getenv("QT_QPA_PLATFORM")) == "offscreen") {
            int width = 1600, height = 1000;
            if (const char *screen = getenv("ZV_TEST_SCREEN"))
                std::sscanf(screen, "%dx%d", &width, &height);
            m_config =
                QDir::temp().filePath(QString("zv-screen-%1.json").arg(QCoreApplication::applicationPid()));
            QFile config(m_config);
            if (config.open(QIODevice::WriteOnly)) {
                config.write(
                    QString(R"({"screens": [{"name": "zv", "x": 0, "y": 0, "width": %1, "height": %2,)"
                            R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                        .arg(width)
                        .arg(height)
                        .toUtf8());
                config.close();
                m_platform = "offscreen:configfile=" + m_config.toStdString();
                m_argv[m_argc++] = m_option;
                m_argv[m_argc++] = m_platform.data();
            }
        }
        m_application = std::make_unique<QApplication>(m_argc, m_argv);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void TearDown() override
    {
        m_application.reset();
        if (!m_config.isEmpty())
            QFile::remove(m_config);
    }

private:
    int m_argc = 1;
    char m_name[12] = "test_ui_qt";
    char m_option[10] = "-platform";
    std::string m_platform;
    QString m_config;
    char *m_argv[4] = {m_name, nullptr, nullptr, nullptr};
    std::unique_ptr<QApplication> m_application;
};

[[maybe_unused]] ::testing::Environment *const environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace
