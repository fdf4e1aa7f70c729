// The office's archive of a company's data, as the office mode and the
// office's server hand it to a workstation.
#pragma once

#include "ZvRun.h"

#include "platform/services/Archive.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <random>
#include <string>

namespace zv::e2e {

// `size` bytes that do not pack smaller (scans, say), the same every time.
inline std::string incompressibleBytes(std::size_t size)
{
    std::string noise(size, '\0');
    std::mt19937 random(7);
    for (char &c : noise)
        c = static_cast<char>(random());
    return noise;
}

// An office archive of a company with the 2026 year folder; with `scans`,
// a file of that many bytes that does not pack smaller too.
inline void makeOfficeArchive(const std::filesystem::path &archive, std::size_t scans = 0)
{
    zv::testing::TempFolder company("office-company");
    writeFile(company.fsPath() / "2026" / "uwagi.txt", "z biura");
    if (scans > 0)
        writeFile(company.fsPath() / "2026" / "skany.bin", incompressibleBytes(scans));
    std::filesystem::create_directories(archive.parent_path());
    ASSERT_GT(ZIP(archive.string(), company.path() + "/*.*", "", true), 0);
}

} // namespace zv::e2e
