#include "platform/libs/print/PdfSecurity.h"

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace zv {
namespace {

using Bytes = std::string;

constexpr unsigned char kPadding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                        0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                        0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};
constexpr int kKeyLength = 16;
// Printing (also in high quality), copying and accessibility allowed.
constexpr std::int32_t kPermissions = -1324;

Bytes md5(std::string_view data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), out, &length, EVP_md5(), nullptr);
    return Bytes(reinterpret_cast<const char *>(out), length);
}

Bytes rc4(std::string_view key, std::string_view data)
{
    std::array<unsigned char, 256> s;
    for (int i = 0; i < 256; ++i)
        s[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
    for (std::size_t i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    Bytes out(data);
    for (std::size_t n = 0, i = 0, j = 0; n < out.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        out[n] = static_cast<char>(static_cast<unsigned char>(out[n]) ^ s[(s[i] + s[j]) & 0xFF]);
    }
    return out;
}

Bytes padded(std::string_view password)
{
    Bytes out(password.substr(0, 32));
    out.append(reinterpret_cast<const char *>(kPadding), 32 - out.size());
    return out;
}

// RC4 under the key, then 19 more times under the key with every byte
// XORed with the round number.
Bytes rc4Rounds(const Bytes &key, Bytes data)
{
    data = rc4(key, data);
    for (int round = 1; round <= 19; ++round) {
        Bytes k = key;
        for (char &c : k)
            c = static_cast<char>(static_cast<unsigned char>(c) ^ round);
        data = rc4(k, data);
    }
    return data;
}

// The owner entry; the owner password is the user password.
Bytes ownerEntry(std::string_view password)
{
    Bytes hash = md5(padded(password));
    for (int i = 0; i < 50; ++i)
        hash = md5(hash);
    return rc4Rounds(hash.substr(0, kKeyLength), padded(password));
}

Bytes fileKey(std::string_view password, const Bytes &owner, const Bytes &id)
{
    Bytes input = padded(password) + owner;
    const auto p = static_cast<std::uint32_t>(kPermissions);
    for (int i = 0; i < 4; ++i)
        input += static_cast<char>((p >> (8 * i)) & 0xFF);
    input += id;
    Bytes key = md5(input).substr(0, kKeyLength);
    for (int i = 0; i < 50; ++i)
        key = md5(key).substr(0, kKeyLength);
    return key;
}

Bytes userEntry(const Bytes &key, const Bytes &id)
{
    Bytes u = rc4Rounds(key, md5(Bytes(reinterpret_cast<const char *>(kPadding), 32) + id));
    return u + Bytes(16, '\0');
}

Bytes objectKey(const Bytes &key, int object)
{
    Bytes input = key;
    for (int i = 0; i < 3; ++i)
        input += static_cast<char>((object >> (8 * i)) & 0xFF);
    input += std::string(2, '\0');
    return md5(input).substr(0, std::min<std::size_t>(kKeyLength + 5, 16));
}

std::string hex(std::string_view bytes)
{
    static const char *digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::optional<Bytes> unhex(std::string_view text)
{
    Bytes out;
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    if (text.size() % 2)
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = value(text[i]), lo = value(text[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

struct PdfObject {
    int number = 0;
    std::string body;
};

// The objects of a document in file order; each starts a line with
// "N 0 obj" and ends with a line "endobj".
std::vector<PdfObject> parseObjects(std::string_view pdf)
{
    std::vector<PdfObject> objects;
    std::size_t pos = 0;
    while (pos < pdf.size()) {
        const std::size_t mark = pdf.find(" 0 obj\n", pos);
        if (mark == std::string_view::npos)
            break;
        std::size_t start = mark;
        while (start > 0 && pdf[start - 1] >= '0' && pdf[start - 1] <= '9')
            --start;
        const std::size_t bodyStart = mark + 7;
        std::size_t end = pdf.find("\nendobj\n", bodyStart);
        // A stream's bytes may hold anything: skip them by their length.
        const std::size_t stream = pdf.find(">>\nstream\n", bodyStart);
        if (stream != std::string_view::npos && stream < end) {
            const std::string dictionary(pdf.substr(bodyStart, stream - bodyStart));
            const std::size_t length = dictionary.find("/Length ");
            if (length != std::string::npos) {
                const std::size_t dataStart = stream + 10;
                const std::size_t bytes = std::stoul(dictionary.substr(length + 8));
                end = pdf.find("\nendobj\n", std::min(pdf.size(), dataStart + bytes));
            }
        }
        if (end == std::string_view::npos || start == mark)
            break;
        objects.push_back({std::stoi(std::string(pdf.substr(start, mark - start))),
                           std::string(pdf.substr(bodyStart, end - bodyStart))});
        pos = end + 8;
    }
    return objects;
}

// The stream data of an object body: [begin, end) offsets, or nothing.
std::optional<std::pair<std::size_t, std::size_t>> streamSpan(const std::string &body)
{
    const std::size_t open = body.find(">>\nstream\n");
    const std::size_t length = body.find("/Length ");
    if (open == std::string::npos || length == std::string::npos || length > open)
        return std::nullopt;
    const std::size_t begin = open + 10;
    const std::size_t bytes = std::stoul(body.substr(length + 8));
    if (begin + bytes > body.size())
        return std::nullopt;
    return std::make_pair(begin, begin + bytes);
}

std::string between(std::string_view text, std::string_view from, std::string_view to)
{
    const std::size_t a = text.find(from);
    if (a == std::string_view::npos)
        return {};
    const std::size_t b = text.find(to, a + from.size());
    if (b == std::string_view::npos)
        return {};
    return std::string(text.substr(a + from.size(), b - a - from.size()));
}

} // namespace

std::string encryptPdf(std::string_view pdf, std::string_view password)
{
    if (password.empty())
        return std::string(pdf);
    std::vector<PdfObject> objects = parseObjects(pdf);
    const std::string root = between(pdf.substr(pdf.rfind("trailer")), "/Root ", " 0 R");
    const Bytes id = md5(pdf);
    const Bytes owner = ownerEntry(password);
    const Bytes key = fileKey(password, owner, id);
    int highest = 0;
    for (PdfObject &object : objects) {
        highest = std::max(highest, object.number);
        if (auto span = streamSpan(object.body)) {
            const std::size_t length = span->second - span->first;
            object.body.replace(span->first, length,
                                rc4(objectKey(key, object.number), object.body.substr(span->first, length)));
        }
    }
    const int encrypt = highest + 1;
    objects.push_back({encrypt, "<< /Filter /Standard /V 2 /R 3 /Length 128 /O <" + hex(owner) + "> /U <" +
                                    hex(userEntry(key, id)) + "> /P " + std::to_string(kPermissions) +
                                    " >>"});

    std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets(static_cast<std::size_t>(encrypt) + 1, 0);
    for (const PdfObject &object : objects) {
        offsets[static_cast<std::size_t>(object.number)] = out.size();
        out += std::to_string(object.number) + " 0 obj\n" + object.body + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(encrypt + 1) + "\n0000000000 65535 f \n";
    for (int n = 1; n <= encrypt; ++n) {
        char entry[21];
        const std::size_t offset = offsets[static_cast<std::size_t>(n)];
        std::snprintf(entry, sizeof entry, offset ? "%010zu 00000 n \n" : "%010zu 00000 f \n", offset);
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(encrypt + 1) + " /Root " + root + " 0 R /Encrypt " +
           std::to_string(encrypt) + " 0 R /ID [<" + hex(id) + "> <" + hex(id) + ">] >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

namespace {

struct Protection {
    Bytes owner, user, id;
};

std::optional<Protection> protection(std::string_view pdf)
{
    const std::size_t trailer = pdf.rfind("trailer");
    if (trailer == std::string_view::npos)
        return std::nullopt;
    const std::string encryptRef = between(pdf.substr(trailer), "/Encrypt ", " 0 R");
    const std::string idText = between(pdf.substr(trailer), "/ID [<", ">");
    if (encryptRef.empty() || idText.empty())
        return std::nullopt;
    for (const PdfObject &object : parseObjects(pdf)) {
        if (std::to_string(object.number) != encryptRef)
            continue;
        auto o = unhex(between(object.body, "/O <", ">"));
        auto u = unhex(between(object.body, "/U <", ">"));
        auto id = unhex(idText);
        if (!o || !u || !id || o->size() != 32 || u->size() != 32)
            return std::nullopt;
        return Protection{*o, *u, *id};
    }
    return std::nullopt;
}

} // namespace

bool pdfOpensWith(std::string_view pdf, std::string_view password)
{
    auto p = protection(pdf);
    if (!p)
        return false;
    const Bytes key = fileKey(password, p->owner, p->id);
    return userEntry(key, p->id).substr(0, 16) == p->user.substr(0, 16);
}

std::string decryptedPdfStream(std::string_view pdf, std::string_view password, int object)
{
    auto p = protection(pdf);
    if (!p)
        return {};
    const Bytes key = fileKey(password, p->owner, p->id);
    for (const PdfObject &o : parseObjects(pdf)) {
        if (o.number != object)
            continue;
        if (auto span = streamSpan(o.body))
            return rc4(objectKey(key, object), o.body.substr(span->first, span->second - span->first));
    }
    return {};
}

} // namespace zv
