// Sending a mail through an SMTP server (libcurl): a plain-text body in
// UTF-8 and files as attachments. With `tls` the connection must be
// encrypted: TLS from the start on port 465, STARTTLS on any other port; a
// server that offers no encryption is refused before anything is sent. The
// server's certificate is checked against the system's trust store (the
// CURL_CA_BUNDLE environment variable names another bundle, as for curl).
#pragma once

#include "platform/os/Status.h"

#include <string>
#include <vector>

namespace zv {

struct SmtpAccount {
    std::string server;
    int port = 587;
    bool tls = true;
    std::string user; // empty: no login
    std::string password;
    std::string from; // the sender's address
};

struct SmtpMessage {
    std::string to;
    std::string toName; // shown with the address; may be empty
    std::string subject;
    std::string body;
    std::vector<std::string> attachments; // full paths
};

// Sends the message. A failure says what went wrong and, when the server
// answered, its last answer.
Status sendSmtp(const SmtpAccount &account, const SmtpMessage &message);

// A new message's identifier, "<random.time@domain>": the domain is the
// sender's (mail servers and filters look for one they can trace).
std::string messageId(const std::string &from);

// "=?UTF-8?B?...?=" for a header text that is not plain ASCII; the text
// itself otherwise.
std::string encodedHeaderText(const std::string &text);

} // namespace zv
