// Password protection of the PDF files the program writes: AES-256 under
// the PDF 2.0 standard security handler (revision 6), through libqpdf. The
// whole password counts (UTF-8; the format itself reads at most its first
// 127 bytes), so two passwords that share a long beginning do not open each
// other's files. The password opens the document in every viewer; printing
// and copying stay allowed.
#pragma once

#include "platform/os/Status.h"

#include <string>
#include <string_view>

namespace zv {

// The document encrypted under the password; an empty password returns it
// unchanged. Fails for bytes that are not a PDF document.
Result<std::string> encryptPdf(std::string_view pdf, std::string_view password);

// The document without its protection, opened with the password: for a
// print service, which cannot open a protected file. A document that is not
// protected comes back unchanged; a wrong password is a failure.
Result<std::string> decryptPdf(std::string_view pdf, std::string_view password);

// True when the document is encrypted and the password opens it.
bool pdfOpensWith(std::string_view pdf, std::string_view password);

} // namespace zv
