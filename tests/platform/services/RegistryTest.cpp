#include "platform/services/Registry.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Process.h"

#include "FilesTestFolder.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

using testing::FilesTestFolder;

TEST(RegistryTest, ReadsTheInstallationFolder)
{
    FilesTestFolder tmp;
    ASSERT_TRUE(os::setEnvironmentVariable("XDG_CONFIG_HOME", tmp.path()).isOk());
    EXPECT_EQ(registryFilePath(), tmp / "zv/registry.ini");
    EXPECT_EQ(QUERYREGISTRY(HKEY_CURRENT_USER, "Software\\Zelvora Vintrel\\", "InstPath"), "")
        << "no store yet";

    tmp.write("zv/registry.ini", "\xEF\xBB\xBF; written by the installer\r\n"
                                 "[Software\\Inny]\r\n"
                                 "InstPath=/zle\r\n"
                                 "[Software\\Zelvora Vintrel]\r\n"
                                 "Wersja = 2025.1\r\n"
                                 "InstPath = /opt/Zelvora Vintrel/zv \r\n");
    struct Case {
        uint32_t root;
        const char *key, *name, *value;
    };
    const Case cases[] = {
        {HKEY_CURRENT_USER, "Software\\Zelvora Vintrel\\", "InstPath", "/opt/Zelvora Vintrel/zv"},
        {HKEY_CURRENT_USER, "SOFTWARE\\zelvora vintrel", "instpath", "/opt/Zelvora Vintrel/zv"},
        {HKEY_CURRENT_USER, "Software\\Zelvora Vintrel\\", "Wersja", "2025.1"},
        {HKEY_CURRENT_USER, "Software\\Zelvora Vintrel\\", "Brak", ""},
        {HKEY_CURRENT_USER, "Software\\Zelvora", "InstPath", ""},
        {0x80000002u, "Software\\Zelvora Vintrel\\", "InstPath", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QUERYREGISTRY(c.root, c.key, c.name), c.value) << c.key << " " << c.name;
    ASSERT_TRUE(os::unsetEnvironmentVariable("XDG_CONFIG_HOME").isOk());
}

} // namespace
} // namespace zv
