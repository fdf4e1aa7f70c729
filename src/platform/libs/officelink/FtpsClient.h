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
