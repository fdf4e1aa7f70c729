#include "platform/services/CurlErrorText.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using zv::curlErrorText;

// The failures of an FTPS transfer or a mail a user meets, in words.
TEST(CurlErrorText, FailuresAUserMeetsReadInPolish)
{
    const struct {
        int code;
        const char *expected;
    } cases[] = {
        {CURLE_COULDNT_RESOLVE_HOST, "nie znaleziono serwera o podanej nazwie"},
        {CURLE_COULDNT_CONNECT, "nie można połączyć się z serwerem"},
        {CURLE_OPERATION_TIMEDOUT, "serwer nie odpowiada (upłynął limit czasu)"},
        {CURLE_LOGIN_DENIED, "serwer odrzucił nazwę użytkownika lub hasło"},
        {CURLE_PEER_FAILED_VERIFICATION, "nie można potwierdzić certyfikatu serwera"},
        {CURLE_SSL_CONNECT_ERROR, "nie można nawiązać szyfrowanego połączenia z serwerem"},
        {CURLE_USE_SSL_FAILED, "serwer nie obsługuje szyfrowanego połączenia (TLS)"},
        {CURLE_REMOTE_FILE_NOT_FOUND, "nie ma takiego pliku na serwerze"},
        {CURLE_UPLOAD_FAILED, "serwer nie pozwolił zapisać pliku"},
        {CURLE_REMOTE_DISK_FULL, "brak miejsca na dysku serwera"},
        {CURLE_RECV_ERROR, "połączenie z serwerem zostało przerwane"},
        {CURLE_PARTIAL_FILE, "połączenie z serwerem zostało przerwane"},
        {CURLE_WRITE_ERROR, "nie można zapisać pliku na tym komputerze (być może brak miejsca na dysku)"},
        {CURLE_READ_ERROR, "nie można odczytać pliku na tym komputerze"},
        // Any other with its number.
        {CURLE_TOO_MANY_REDIRECTS, "błąd połączenia z serwerem (kod 47)"},
        {9999, "błąd połączenia z serwerem (kod 9999)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(curlErrorText(c.code), c.expected) << c.code;
}

// No code the library defines comes out in the library's English.
TEST(CurlErrorText, NoCodeReadsInTheLibrarysEnglish)
{
    for (int code = CURLE_OK; code < CURL_LAST; ++code) {
        const std::string english = curl_easy_strerror(static_cast<CURLcode>(code));
        EXPECT_NE(curlErrorText(code), english) << code;
    }
}

} // namespace
