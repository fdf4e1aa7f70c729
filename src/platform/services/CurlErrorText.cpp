#include "platform/services/CurlErrorText.h"

#include <curl/curl.h>

namespace zv {

std::string curlErrorText(int curlCode)
{
    // On the number: a code this library version does not know is no CURLcode.
    switch (curlCode) {
    case CURLE_OK: return "brak błędu";
    case CURLE_URL_MALFORMAT: return "nieprawidłowy adres serwera";
    case CURLE_COULDNT_RESOLVE_HOST: return "nie znaleziono serwera o podanej nazwie";
    case CURLE_COULDNT_RESOLVE_PROXY: return "nie znaleziono serwera pośredniczącego (proxy)";
    case CURLE_COULDNT_CONNECT: return "nie można połączyć się z serwerem";
    case CURLE_OPERATION_TIMEDOUT: return "serwer nie odpowiada (upłynął limit czasu)";
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR: return "serwer odrzucił nazwę użytkownika lub hasło";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return "nie można potwierdzić certyfikatu serwera";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CERTPROBLEM: return "nie można nawiązać szyfrowanego połączenia z serwerem";
    case CURLE_USE_SSL_FAILED: return "serwer nie obsługuje szyfrowanego połączenia (TLS)";
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE: return "nie ma takiego pliku na serwerze";
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_UPLOAD_FAILED: return "serwer nie pozwolił zapisać pliku";
    case CURLE_REMOTE_DISK_FULL: return "brak miejsca na dysku serwera";
    case CURLE_REMOTE_FILE_EXISTS: return "plik już istnieje na serwerze";
    case CURLE_QUOTE_ERROR: return "serwer nie wykonał polecenia na pliku";
    case CURLE_WEIRD_SERVER_REPLY: return "serwer odpowiedział w nieoczekiwany sposób";
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_PORT_FAILED: return "połączenie z serwerem zostało przerwane";
    case CURLE_WRITE_ERROR:
        return "nie można zapisać pliku na tym komputerze (być może brak miejsca na dysku)";
    case CURLE_READ_ERROR: return "nie można odczytać pliku na tym komputerze";
    case CURLE_OUT_OF_MEMORY: return "brak pamięci";
    case CURLE_ABORTED_BY_CALLBACK: return "operacja została przerwana";
    default: return "błąd połączenia z serwerem (kod " + std::to_string(curlCode) + ")";
    }
}

} // namespace zv
