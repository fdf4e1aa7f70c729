// Polish texts for the results of libcurl transfers (FTPS, mail), shown to
// the user in place of the library's own English strings.
#pragma once

#include <string>

namespace zv {

// A libcurl result code (CURLcode): the failures a user meets (no server
// by that name, connection refused, no answer, login refused, certificate
// or encryption failures, broken transfers, a full disk) in words, any
// other as a general sentence with the code's number.
std::string curlErrorText(int curlCode);

} // namespace zv
