// The command line as the start reads it. A password given in an FTP
// company source ("-f ftps://jan:tajne@host/biuro/Firma.zip") leaves the
// process's argument list at once and stays inside the process only.
#pragma once

#include <string>
#include <vector>

namespace zv {

// The tokens after the program's name, each FTP address without its
// password; the process list shows them so too.
std::vector<std::string> takeCommandLine(int argc, char **argv);

} // namespace zv
