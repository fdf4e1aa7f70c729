#include "platform/libs/officelink/FtpsClient.h"

#include "platform/os/FileSystem.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"

#include <curl/curl.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace zv {
namespace {

constexpr long kConnectTimeoutSeconds = 20;

void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using CurlList = std::unique_ptr<curl_slist, ListDeleter>;

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// A handle that insists on TLS for the control and the data connection.
CurlHandle secureHandle(const std::string &url)
{
    initialiseOnce();
    CurlHandle curl(curl_easy_init());
    if (!curl)
        return curl;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    return curl;
}

// An FTP address cut at its user information:
// <scheme>://<user>[:<password>]@<host>[/<path>].
struct FtpAddress {
    std::string scheme; // "ftps://", as written
    std::string user;
    std::optional<std::string> password;
    std::string rest; // "@host/path", or the whole remainder when no user is given
    bool hasUser = false;
};

std::optional<FtpAddress> splitAddress(std::string_view address)
{
    if (!ISFTP(address))
        return std::nullopt;
    FtpAddress a;
    const std::size_t start = address.find("://") + 3;
    a.scheme = std::string(address.substr(0, start));
    const std::size_t slash = address.find('/', start);
    const std::string_view authority =
        address.substr(start, slash == std::string_view::npos ? slash : slash - start);
    const std::size_t at = authority.rfind('@');
    if (at == std::string_view::npos) {
        a.rest = std::string(address.substr(start));
        return a;
    }
    a.hasUser = true;
    const std::string_view info = authority.substr(0, at);
    const std::size_t colon = info.find(':');
    a.user = std::string(info.substr(0, colon));
    if (colon != std::string_view::npos)
        a.password = std::string(info.substr(colon + 1));
    a.rest = std::string(address.substr(start + at));
    return a;
}

// The passwords taken out of the addresses, by account: scheme, user and
// host in lower case.
struct FtpPasswords {
    std::map<std::string, std::string> byAccount;
};

std::string accountOf(const FtpAddress &a)
{
    const std::string host = a.rest.substr(0, a.rest.find('/'));
    return text::lower(a.scheme + a.user + host);
}

std::string fileNamePart(const std::string &name)
{
    const auto slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

} // namespace

bool ISFTP(std::string_view cSource)
{
    const std::string lower = text::lower(std::string(cSource));
    return lower.starts_with("ftp://") || lower.starts_with("ftps://");
}

std::string withoutCredentials(const std::string &source)
{
    const auto scheme = source.find("://");
    if (scheme == std::string::npos)
        return source;
    const auto at = source.find('@', scheme + 3);
    const auto slash = source.find('/', scheme + 3);
    if (at == std::string::npos || (slash != std::string::npos && slash < at))
        return source;
    return source.substr(0, scheme + 3) + "***@" + source.substr(at + 1);
}

std::string keepPassword(const std::string &address)
{
    const std::size_t quotes = address.find_first_not_of('"');
    if (quotes == std::string::npos)
        return address;
    std::optional<FtpAddress> a = splitAddress(std::string_view(address).substr(quotes));
    if (!a || !a->password)
        return address;
    session().component<FtpPasswords>().byAccount[accountOf(*a)] = *a->password;
    return address.substr(0, quotes) + a->scheme + a->user + a->rest;
}

std::string transferAddress(const std::string &address)
{
    std::optional<FtpAddress> a = splitAddress(address);
    if (!a || !a->hasUser || a->password)
        return address;
    const auto &kept = session().component<FtpPasswords>().byAccount;
    auto it = kept.find(accountOf(*a));
    return it == kept.end() ? address : a->scheme + a->user + ":" + it->second + a->rest;
}

FtpsClient::FtpsClient(std::string folder) : m_folder(std::move(folder))
{
    if (!m_folder.empty() && m_folder.back() != '/')
        m_folder += '/';
}

std::string FtpsClient::url(const std::string &name) const
{
    return transferAddress(m_folder + name);
}

bool FtpsClient::download(const std::string &name, const std::string &localFile)
{
    CurlHandle curl = secureHandle(url(name));
    FileHandle out(std::fopen(localFile.c_str(), "wb"));
    if (!curl || !out) {
        m_lastError = "Nie można przygotować pobierania pliku " + name;
        return false;
    }
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, out.get());
    const CURLcode code = curl_easy_perform(curl.get());
    const bool written = std::fflush(out.get()) == 0;
    out.reset();
    if (code != CURLE_OK || !written) {
        m_lastError = code != CURLE_OK ? curl_easy_strerror(code) : "zapis pliku lokalnego";
        (void)os::removeFile(localFile);
        return false;
    }
    return true;
}

bool FtpsClient::upload(const std::string &name, const std::string &localFile)
{
    const std::string partial = name + ".part";
    CurlHandle curl = secureHandle(url(partial));
    FileHandle in(std::fopen(localFile.c_str(), "rb"));
    if (!curl || !in) {
        m_lastError = "Nie można przygotować wysyłania pliku " + name;
        return false;
    }
    // The rename works on names in the server folder the URL points at.
    CurlList rename(curl_slist_append(nullptr, ("RNFR " + fileNamePart(partial)).c_str()));
    curl_slist_append(rename.get(), ("RNTO " + fileNamePart(name)).c_str());
    curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_READDATA, in.get());
    curl_easy_setopt(curl.get(), CURLOPT_POSTQUOTE, rename.get());
    const CURLcode code = curl_easy_perform(curl.get());
    if (code != CURLE_OK) {
        m_lastError = curl_easy_strerror(code);
        return false;
    }
    return true;
}

bool FtpsClient::remove(const std::string &name)
{
    CurlHandle curl = secureHandle(transferAddress(m_folder));
    if (!curl)
        return false;
    CurlList command(curl_slist_append(nullptr, ("DELE " + fileNamePart(name)).c_str()));
    curl_easy_setopt(curl.get(), CURLOPT_QUOTE, command.get());
    curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
    const CURLcode code = curl_easy_perform(curl.get());
    if (code != CURLE_OK) {
        m_lastError = curl_easy_strerror(code);
        return false;
    }
    return true;
}

} // namespace zv
