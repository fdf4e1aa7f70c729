#include "platform/libs/officelink/FtpsClient.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Process.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/services/CurlErrorText.h"
#include "platform/services/Ustawienia.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace zv {
namespace {

constexpr long kConnectTimeoutSeconds = 20;
// A transfer that moves nothing for this long has lost its server.
constexpr long kStalledSeconds = 60;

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

bool unreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// A name as it travels in an address: every byte but the unreserved ones
// percent-encoded; with keepSlashes the folders between stay apart.
std::string percentEncoded(std::string_view name, bool keepSlashes)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        if (unreserved(c) || (keepSlashes && c == '/')) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string percentDecoded(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
            hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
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
    const auto slash = source.find('/', scheme + 3);
    const auto at = source.rfind('@', slash);
    if (at == std::string::npos || at < scheme + 3)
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
    os::keepOutOfCoreDumps(true);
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

std::string userWithoutPassword(const std::string &address)
{
    std::optional<FtpAddress> a = splitAddress(address);
    if (!a || !a->hasUser || a->password ||
        session().component<FtpPasswords>().byAccount.contains(accountOf(*a)))
        return {};
    return percentDecoded(a->user);
}

void keepPasswordFor(const std::string &address, const std::string &password)
{
    std::optional<FtpAddress> a = splitAddress(address);
    if (a && a->hasUser) {
        session().component<FtpPasswords>().byAccount[accountOf(*a)] = percentEncoded(password, false);
        os::keepOutOfCoreDumps(true);
    }
}

void forgetPasswordFor(const std::string &address)
{
    std::optional<FtpAddress> a = splitAddress(address);
    if (!a || !a->hasUser)
        return;
    auto &kept = session().component<FtpPasswords>().byAccount;
    if (auto it = kept.find(accountOf(*a)); it != kept.end()) {
        std::fill(it->second.begin(), it->second.end(), '\0');
        kept.erase(it);
    }
    if (kept.empty())
        os::keepOutOfCoreDumps(false);
}

FtpsClient::Address FtpsClient::parse(const std::string &folder)
{
    Address address;
    const auto scheme = folder.find("://");
    if (scheme == std::string::npos)
        return address;
    const std::string rest = folder.substr(scheme + 3);
    const auto slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    std::string path = slash == std::string::npos ? std::string("/") : rest.substr(slash);
    if (path.back() != '/')
        path += '/';
    std::string host = authority;
    if (const auto at = authority.rfind('@'); at != std::string::npos) {
        const std::string userInfo = authority.substr(0, at);
        host = authority.substr(at + 1);
        const auto colon = userInfo.find(':');
        address.user = percentDecoded(userInfo.substr(0, colon));
        if (colon != std::string::npos)
            address.password = percentDecoded(userInfo.substr(colon + 1));
    }
    if (host.empty())
        return address;
    // Explicit TLS on the FTP port for both forms of the address.
    address.base = "ftp://" + host + percentEncoded(path, true);
    address.folder = path.substr(1);
    address.valid = true;
    return address;
}

FtpsClient::FtpsClient(std::string folder) : m_address(parse(transferAddress(folder)))
{
    m_caFile = USTAWIENIA::ini("Ustawienia").get(kSekcjaUstawien, kKluczCA);
}

std::string FtpsClient::url(const std::string &name) const
{
    return m_address.base + percentEncoded(name, false);
}

bool FtpsClient::fail(int curlCode, const std::string &name)
{
    const CURLcode code = static_cast<CURLcode>(curlCode);
    const std::string text = fileNamePart(name) + ": " + curlErrorText(code);
    // The server's "no such file" to a RETR (550) is the one answer that
    // says the file is not there.
    const bool missing = code == CURLE_REMOTE_FILE_NOT_FOUND || code == CURLE_FTP_COULDNT_RETR_FILE;
    m_loginRefused = code == CURLE_LOGIN_DENIED || code == CURLE_AUTH_ERROR;
    m_lastStatus = missing ? Status::notFound(text) : Status::ioError(text);
    return false;
}

namespace {

// A handle that insists on TLS for the commands and the data.
CurlHandle secureHandle(const std::string &url, const std::string &user, const std::string &password,
                        const std::string &caFile)
{
    initialiseOnce();
    CurlHandle curl(curl_easy_init());
    if (!curl)
        return curl;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, kStalledSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "ftp");
    if (!user.empty()) {
        curl_easy_setopt(curl.get(), CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, password.c_str());
    }
    if (!caFile.empty())
        curl_easy_setopt(curl.get(), CURLOPT_CAINFO, caFile.c_str());
    return curl;
}

} // namespace

bool FtpsClient::download(const std::string &name, const std::string &localFile)
{
    if (!m_address.valid)
        return fail(CURLE_URL_MALFORMAT, name);
    CurlHandle curl = secureHandle(url(name), m_address.user, m_address.password, m_caFile);
    FileHandle out(std::fopen(localFile.c_str(), "wb"));
    if (!curl || !out) {
        m_lastStatus = Status::ioError(fileNamePart(name) + ": nie można przygotować pobierania");
        return false;
    }
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, out.get());
    const CURLcode code = curl_easy_perform(curl.get());
    const bool written = std::fflush(out.get()) == 0;
    out.reset();
    if (code != CURLE_OK || !written) {
        // The part that came is not kept; one that stays is told too.
        const Status removed = os::removeFile(localFile);
        if (code == CURLE_OK) {
            m_lastStatus = keepFirst(
                Status::ioError(fileNamePart(name) + ": nie można zapisać pliku na tym komputerze"), removed);
            return false;
        }
        const bool failed = fail(code, name);
        m_lastStatus = keepFirst(std::move(m_lastStatus), removed);
        return failed;
    }
    m_lastStatus = Status::ok();
    return true;
}

bool FtpsClient::upload(const std::string &name, const std::string &localFile)
{
    if (!m_address.valid)
        return fail(CURLE_URL_MALFORMAT, name);
    const std::string partial = name + ".part";
    CurlHandle curl = secureHandle(url(partial), m_address.user, m_address.password, m_caFile);
    FileHandle in(std::fopen(localFile.c_str(), "rb"));
    if (!curl || !in) {
        m_lastStatus = Status::ioError(fileNamePart(name) + ": nie można przygotować wysyłania");
        return false;
    }
    // The rename works on names in the server folder the address points at.
    CurlList rename(curl_slist_append(nullptr, ("RNFR " + fileNamePart(partial)).c_str()));
    curl_slist_append(rename.get(), ("RNTO " + fileNamePart(name)).c_str());
    curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_READDATA, in.get());
    curl_easy_setopt(curl.get(), CURLOPT_POSTQUOTE, rename.get());
    const CURLcode code = curl_easy_perform(curl.get());
    if (code != CURLE_OK)
        return fail(code, name);
    m_lastStatus = Status::ok();
    return true;
}

bool FtpsClient::remove(const std::string &name)
{
    if (!m_address.valid)
        return fail(CURLE_URL_MALFORMAT, name);
    CurlHandle curl = secureHandle(m_address.base, m_address.user, m_address.password, m_caFile);
    if (!curl) {
        m_lastStatus = Status::ioError(fileNamePart(name) + ": nie można przygotować usuwania");
        return false;
    }
    // Quoted commands go before the client changes to the folder: the name
    // is given from the login folder.
    CurlList command(curl_slist_append(nullptr, ("DELE " + m_address.folder + fileNamePart(name)).c_str()));
    curl_easy_setopt(curl.get(), CURLOPT_QUOTE, command.get());
    curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
    const CURLcode code = curl_easy_perform(curl.get());
    if (code != CURLE_OK)
        return fail(code, name);
    m_lastStatus = Status::ok();
    return true;
}

bool FtpsClient::logIn(const std::string &name)
{
    if (!m_address.valid)
        return fail(CURLE_URL_MALFORMAT, name);
    CurlHandle curl = secureHandle(m_address.base, m_address.user, m_address.password, m_caFile);
    if (!curl) {
        m_lastStatus = Status::ioError(fileNamePart(name) + ": nie można przygotować połączenia");
        return false;
    }
    curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
    const CURLcode code = curl_easy_perform(curl.get());
    if (code != CURLE_OK)
        return fail(code, name);
    m_loginRefused = false;
    m_lastStatus = Status::ok();
    return true;
}

} // namespace zv
