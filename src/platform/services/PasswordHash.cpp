#include "platform/services/PasswordHash.h"

#include "platform/services/Base64.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

namespace zv {
namespace {

constexpr std::string_view kScheme = "scrypt";
// About a tenth of a second and 32 MiB per check on a present-day computer.
constexpr int kLogN = 15;
constexpr int kR = 8;
constexpr int kP = 1;
constexpr size_t kSaltSize = 16;
constexpr size_t kKeySize = 32;
constexpr uint64_t kMaxMemory = 256ull * 1024 * 1024;

struct Cost {
    int logN = kLogN;
    int r = kR;
    int p = kP;
};

std::optional<std::string> derive(std::string_view password, std::string_view salt, const Cost &cost)
{
    std::string key(kKeySize, '\0');
    const uint64_t n = uint64_t(1) << cost.logN;
    if (EVP_PBE_scrypt(password.data(), password.size(), reinterpret_cast<const unsigned char *>(salt.data()),
                       salt.size(), n, uint64_t(cost.r), uint64_t(cost.p), kMaxMemory,
                       reinterpret_cast<unsigned char *>(key.data()), key.size()) != 1)
        return std::nullopt;
    return key;
}

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::optional<int> smallNumber(std::string_view text, int lowest, int highest)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

} // namespace

Result<std::string> hashPassword(std::string_view password)
{
    std::string salt(kSaltSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), int(salt.size())) != 1)
        return Status::ioError("no random bytes for a password's salt");
    const auto key = derive(password, salt, Cost{});
    if (!key)
        return Status::ioError("the password's hash could not be computed");
    return std::string(kScheme) + ":" + std::to_string(kLogN) + ":" + std::to_string(kR) + ":" +
           std::to_string(kP) + ":" + toBase64(salt) + ":" + toBase64(*key);
}

bool passwordMatches(std::string_view password, std::string_view stored)
{
    const auto parts = split(stored, ':');
    if (parts.size() != 6 || parts[0] != kScheme)
        return false;
    const auto logN = smallNumber(parts[1], 10, 20);
    const auto r = smallNumber(parts[2], 1, 32);
    const auto p = smallNumber(parts[3], 1, 16);
    const auto salt = fromBase64(parts[4]);
    const auto expected = fromBase64(parts[5]);
    if (!logN || !r || !p || !salt || !expected || expected->size() != kKeySize)
        return false;
    const auto key = derive(password, *salt, Cost{*logN, *r, *p});
    return key && CRYPTO_memcmp(key->data(), expected->data(), kKeySize) == 0;
}

} // namespace zv
