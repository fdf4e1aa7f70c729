// Transfers of an office company's archive and lock file to and from an FTP
// server, always over TLS. The folder is an address such as
// "ftps://user:password@host:port/biuro/" or "ftp://host/biuro": both forms
// use explicit TLS (AUTH TLS on the server's FTP port, 21 by default) for
// the commands and the data, and the server's certificate and name are
// verified: against the office's own certificate authority when the
// program's settings name one (store "Ustawienia", section "Biuro", key
// "CertyfikatCA": a PEM file), else against the system's authorities.
//
// Folder and file names are plain text, blanks and Polish letters included;
// they travel percent-encoded in UTF-8. The user and the password may be
// percent-encoded in the address (a "@", ":" or "/" in a password must be);
// they are handed to the transfer library only, never written anywhere.
#pragma once

#include "platform/os/Status.h"

#include <string>
#include <string_view>

namespace zv {

// ISFTP(cSource): true when the source is an FTP address ("ftp://" or
// "ftps://", any letter case).
bool ISFTP(std::string_view cSource);

// The address with its user and password shown as "***", for trace lines
// and messages: "ftp://jan:tajne@host/a.zip" -> "ftp://***@host/a.zip".
std::string withoutCredentials(const std::string &source);

// Takes the password out of an FTP address given to this run and keeps it
// in the process: "ftps://jan:tajne@host/a.zip" -> "ftps://jan@host/a.zip".
// The address the program then keeps (globals, traces, lock paths) carries
// no password; the client adds it again for the server of that user and
// host. Any other text comes back unchanged; leading double quotes are
// kept and looked past.
std::string keepPassword(const std::string &address);
// The address as the transfer library gets it: with the kept password of
// its user and host when the address itself carries none.
std::string transferAddress(const std::string &address);
// The user an FTP address names when neither the address nor a kept
// password gives that user's password (as the process list shows an
// address given with one); empty otherwise.
std::string userWithoutPassword(const std::string &address);
// Keeps `password` (as typed, not encoded) for the user and host of the
// address, as keepPassword keeps one the address carried.
void keepPasswordFor(const std::string &address, const std::string &password);
// Forgets the password kept for the user and host of the address (one the
// server refused).
void forgetPasswordFor(const std::string &address);

class FtpsClient {
public:
    // The settings key of the office's certificate authority file.
    static constexpr const char *kSekcjaUstawien = "Biuro";
    static constexpr const char *kKluczCA = "CertyfikatCA";

    explicit FtpsClient(std::string folder);

    // Fetches the server file `name` into `localFile`; false when it could
    // not, with nothing left in `localFile`.
    bool download(const std::string &name, const std::string &localFile);
    // Sends `localFile` as `name`. The data go to `name` + ".part" first and
    // are renamed on the server once complete, so a broken transfer never
    // leaves a cut file under the real name nor replaces what was there.
    bool upload(const std::string &name, const std::string &localFile);
    // Removes the server file `name`.
    bool remove(const std::string &name);
    // Logs in and changes to the folder, moving no file; `name` is the file
    // a failure names.
    bool logIn(const std::string &name);
    // Whether the server refused the user name or password at the last
    // transfer.
    bool loginRefused() const { return m_loginRefused; }

    // Why the last transfer failed, in words for the user and without
    // credentials; NotFound when the server has no such file.
    const Status &lastStatus() const { return m_lastStatus; }
    const std::string &lastError() const { return m_lastStatus.message(); }

private:
    struct Address {
        std::string base;   // "ftp://host:port/" with the folder's encoded path
        std::string folder; // the folder from the login folder, plain, "" or ending with '/'
        std::string user, password;
        bool valid = false;
    };
    static Address parse(const std::string &folder);
    std::string url(const std::string &name) const;
    bool fail(int curlCode, const std::string &name);

    Address m_address;
    std::string m_caFile;
    Status m_lastStatus;
    bool m_loginRefused = false;
};

} // namespace zv
