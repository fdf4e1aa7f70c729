// A file a test lays down before the code under test reads it.
#pragma once

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace zv::testing {

// Writes `bytes` as the whole file, its folders made first; a file that
// cannot be written fails the test where it was laid down.
inline void writeFile(const std::filesystem::path &path, const std::string &bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    out.close();
    if (!out)
        throw std::runtime_error("cannot write the test file " + path.string());
}

} // namespace zv::testing
