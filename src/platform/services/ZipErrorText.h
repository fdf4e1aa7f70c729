// Polish texts for the errors of the ZIP library, shown to the user in place
// of the library's own English strings. Every ZIP reader and writer of the
// program takes its error texts from here.
#pragma once

#include <string>
#include <zip.h>

namespace zv::archive {

// A library error code (ZIP_ER_*) and its system part: for the codes that
// stand for a failed system call (reading, writing, opening ...) an errno,
// told after the code's text in the words of os::systemErrorText; otherwise
// ignored. An unknown code gives a general text with its number.
std::string zipErrorText(int zipCode, int systemCode = 0);
// The same for an error the library filled in.
std::string zipErrorText(const zip_error_t *error);
// The error last recorded on an archive handle.
std::string zipErrorText(zip_t *za);

} // namespace zv::archive
