// Transfers of an office company's archive and lock file to and from an FTP
// server, always over TLS. The folder is an address such as
// "ftps://user:password@host/biuro/" or "ftp://host/biuro"; the credentials
// in it are handed to the transfer library only, never written anywhere.
#pragma once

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

class FtpsClient {
public:
    explicit FtpsClient(std::string folder);

    // Fetches the server file `name` into `localFile`; false when it could
    // not, with nothing left in `localFile`.
    bool download(const std::string &name, const std::string &localFile);
    // Sends `localFile` as `name`. The data go to a temporary name first and
    // are renamed on the server once complete, so a broken transfer never
    // leaves a cut archive under the real name.
    bool upload(const std::string &name, const std::string &localFile);
    // Removes the server file `name`.
    bool remove(const std::string &name);

    // The reason of the last failure, without credentials.
    const std::string &lastError() const { return m_lastError; }

private:
    std::string url(const std::string &name) const;

    std::string m_folder;
    std::string m_lastError;
};

} // namespace zv
