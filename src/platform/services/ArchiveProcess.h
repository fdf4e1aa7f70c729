// Runs a helper program (the 7z archiver) directly, without a command
// shell: the arguments reach it as they are. Text for its standard input
// (a password it asks for) never appears on its command line.
#pragma once

#include "platform/runtime/Status.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zv::archive {

struct ProcessOutput {
    int exitCode = -1;
    std::string output; // standard output and standard error together
};

Result<ProcessOutput> runProgram(const std::vector<std::string> &argv, const std::string &input,
                                 const std::filesystem::path &workingFolder = {});

// The 7z program's path, or empty when it is not installed.
std::filesystem::path sevenZipProgram();

} // namespace zv::archive
