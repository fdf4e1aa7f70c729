// A file a test lays down before the code under test reads it.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace zv::testing {

// Writes `bytes` as the whole file, its folders made first.
inline void writeFile(const std::filesystem::path &path, const std::string &bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace zv::testing
