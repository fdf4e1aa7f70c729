#include "platform/services/PdfPassword.h"

// Only the standard smart pointers of the library's interface.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace zv {
namespace {

void open(QPDF &document, std::string_view pdf, const std::string &password)
{
    document.setSuppressWarnings(true);
    document.processMemoryFile("document", pdf.data(), pdf.size(), password.c_str());
}

} // namespace

Result<std::string> encryptPdf(std::string_view pdf, std::string_view password)
{
    if (password.empty())
        return std::string(pdf);
    if (password.find('\0') != std::string_view::npos)
        return Status::invalidArgument("a PDF password cannot hold a NUL character");
    try {
        QPDF document;
        open(document, pdf, "");
        QPDFWriter writer(document);
        writer.setOutputMemory();
        const std::string secret(password);
        // The owner password is the same: an empty one would let anyone
        // open the file as its owner.
        writer.setR6EncryptionParameters(secret.c_str(), secret.c_str(), true, true, true, true, true, true,
                                         qpdf_r3p_full, true);
        writer.write();
        std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        return std::string(reinterpret_cast<const char *>(out->getBuffer()), out->getSize());
    } catch (const std::exception &e) {
        return Status::ioError(std::string("the PDF document could not be encrypted: ") + e.what());
    }
}

Result<std::string> decryptPdf(std::string_view pdf, std::string_view password)
{
    try {
        QPDF document;
        open(document, pdf, std::string(password));
        if (!document.isEncrypted())
            return std::string(pdf);
        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.setPreserveEncryption(false);
        writer.write();
        std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        return std::string(reinterpret_cast<const char *>(out->getBuffer()), out->getSize());
    } catch (const std::exception &e) {
        return Status::ioError(std::string("nie można otworzyć dokumentu PDF: ") + e.what());
    }
}

bool pdfOpensWith(std::string_view pdf, std::string_view password)
{
    try {
        QPDF document;
        open(document, pdf, std::string(password));
        return document.isEncrypted() && !document.getAllPages().empty();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace zv
