// Password protection of the PDF files the program writes: the standard
// security handler of PDF 1.4 (revision 3, 128-bit RC4). The password opens
// the document in every viewer; printing and copying stay allowed.
#pragma once

#include <string>
#include <string_view>

namespace zv {

// The document with every stream encrypted under the password, an /Encrypt
// dictionary and a file identifier added. The input is a document as our
// own writers make it: "N 0 obj ... endobj" objects whose only strings
// live inside streams. An empty password returns the document unchanged.
std::string encryptPdf(std::string_view pdf, std::string_view password);

// True when the document is encrypted and the password is its user
// password (it opens the document).
bool pdfOpensWith(std::string_view pdf, std::string_view password);

// The content of stream object `object` decrypted with the password; empty
// when the object or the stream is missing.
std::string decryptedPdfStream(std::string_view pdf, std::string_view password, int object);

} // namespace zv
