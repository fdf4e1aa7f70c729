#include "platform/services/Smtp.h"

#include "platform/runtime/Base64.h"
#include "platform/services/CurlErrorText.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <random>

namespace zv {
namespace {

constexpr long kTimeoutSeconds = 60;

struct CurlDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};
struct MimeDeleter {
    void operator()(curl_mime *m) const { curl_mime_free(m); }
};

// An address with its name: "Name <a@b>".
std::string mailbox(const std::string &name, const std::string &address)
{
    return name.empty() ? "<" + address + ">" : encodedHeaderText(name) + " <" + address + ">";
}

// Header lines must not carry line breaks of their own.
std::string oneLine(std::string text)
{
    for (char &c : text) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return text;
}

std::string rfc2822Date()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[64];
    std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return buf;
}

} // namespace

std::string messageId(const std::string &from)
{
    // 128 random bits: unique without a counter kept anywhere.
    std::random_device random;
    std::string id;
    static const char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t word = random();
        for (int shift = 28; shift >= 0; shift -= 4)
            id += kHex[(word >> shift) & 0xF];
    }
    const auto at = from.find('@');
    std::string domain = at == std::string::npos ? std::string() : from.substr(at + 1);
    const bool plain = !domain.empty() && std::all_of(domain.begin(), domain.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-';
    });
    return "<" + id + "." + std::to_string(std::time(nullptr)) + "@" + (plain ? domain : "localhost") + ">";
}

namespace {

std::string fileNamePart(const std::string &path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string contentType(const std::string &path)
{
    const auto dot = path.find_last_of('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    for (char &c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "pdf")
        return "application/pdf";
    if (ext == "xml")
        return "application/xml";
    if (ext == "txt")
        return "text/plain";
    return "application/octet-stream";
}

// The server's last refusal (an answer with code 4xx or 5xx), kept for the
// failure message.
int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *closure)
{
    if (type == CURLINFO_HEADER_IN && size > 0 && (data[0] == '4' || data[0] == '5')) {
        std::string line(data, size);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        *static_cast<std::string *>(closure) = line;
    }
    return 0;
}

} // namespace

std::string encodedHeaderText(const std::string &text)
{
    for (unsigned char c : text) {
        if (c >= 0x80 || c < 0x20)
            return "=?UTF-8?B?" + toBase64(oneLine(text)) + "?=";
    }
    return text;
}

Status sendSmtp(const SmtpAccount &account, const SmtpMessage &message)
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (account.server.empty())
        return Status::invalidArgument("nie podano serwera poczty");
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return Status::ioError("nie można przygotować połączenia z serwerem poczty");
    CURL *c = curl.get();
    const bool tlsFromStart = account.tls && account.port == 465;
    const std::string url = std::string(tlsFromStart ? "smtps://" : "smtp://") + account.server + ":" +
                            std::to_string(account.port);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(account.tls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    if (const char *bundle = std::getenv("CURL_CA_BUNDLE"); bundle && *bundle)
        curl_easy_setopt(c, CURLOPT_CAINFO, bundle);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    if (!account.user.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, account.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, account.password.c_str());
        curl_easy_setopt(c, CURLOPT_SASL_IR, 1L); // the login in the AUTH command itself
    }
    const std::string from = "<" + account.from + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
    std::unique_ptr<curl_slist, ListDeleter> recipients(
        curl_slist_append(nullptr, ("<" + message.to + ">").c_str()));
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());

    curl_slist *headers = nullptr;
    for (const std::string &h :
         {"Date: " + rfc2822Date(), "Message-ID: " + messageId(account.from),
          "From: " + mailbox("", account.from), "To: " + mailbox(oneLine(message.toName), message.to),
          "Subject: " + encodedHeaderText(oneLine(message.subject))})
        headers = curl_slist_append(headers, h.c_str());
    std::unique_ptr<curl_slist, ListDeleter> headerList(headers);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(c));
    curl_mimepart *text = curl_mime_addpart(mime.get());
    curl_mime_data(text, message.body.c_str(), message.body.size());
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    for (const std::string &path : message.attachments) {
        curl_mimepart *part = curl_mime_addpart(mime.get());
        if (curl_mime_filedata(part, path.c_str()) != CURLE_OK)
            return Status::notFound(path + ": nie można odczytać załącznika");
        curl_mime_filename(part, encodedHeaderText(fileNamePart(path)).c_str());
        curl_mime_type(part, contentType(path).c_str());
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    std::string lastAnswer;
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &lastAnswer);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    const CURLcode result = curl_easy_perform(c);
    if (result == CURLE_OK)
        return Status::ok();
    // A command the server refuses (sender, recipient, the message itself)
    // ends the transfer as a failed send; the server's answer says why.
    std::string why = result == CURLE_SEND_ERROR && !lastAnswer.empty() ? "serwer odrzucił wiadomość"
                                                                        : curlErrorText(result);
    if (!lastAnswer.empty())
        why += "\r\nOdpowiedź serwera: " + lastAnswer;
    return Status::ioError(why);
}

} // namespace zv
