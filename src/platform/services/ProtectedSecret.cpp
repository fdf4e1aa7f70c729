#include "platform/services/ProtectedSecret.h"

#include "platform/os/ErrnoStatus.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/runtime/Base64.h"
#include "platform/services/Registry.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace zv {

namespace {

constexpr std::string_view kPrefix = "zvs1:";
constexpr size_t kSecretKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// A failed call on the key file, told like every failed system call.
Status keyFileError(const std::string &path, const char *what)
{
    return os::errnoStatus(path, what, errno);
}

Result<std::string> readKey(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return keyFileError(path, "nie można otworzyć pliku klucza");
    std::string key(kSecretKeySize + 1, '\0');
    size_t got = 0;
    while (got < key.size()) {
        const ssize_t n = ::read(fd, key.data() + got, key.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += size_t(n);
    }
    ::close(fd);
    if (got != kSecretKeySize)
        return Status::corruption(path + ": plik klucza jest uszkodzony");
    key.resize(kSecretKeySize);
    return key;
}

// Who may read a key file made here.
enum class KeyReaders { Owner, OwnerAndGroup };

// The key of `path`; made on first use. An existing key is never replaced:
// every secret stored under it would be lost.
Result<std::string> keyAt(const std::string &path, KeyReaders readers)
{
    if (os::fileExists(path))
        return readKey(path);
    const std::string folder = os::parentPath(path);
    if (readers == KeyReaders::Owner) {
        if (auto st = os::makeFolders(folder); !st)
            return st;
        ::chmod(folder.c_str(), 0700);
    }

    std::string key(kSecretKeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), int(kSecretKeySize)) != 1)
        return Status::ioError("nie można utworzyć klucza: brak liczb losowych");
    const std::string temp = path + ".new";
    ::unlink(temp.c_str());
    const mode_t mode = readers == KeyReaders::Owner ? 0600 : 0640;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return keyFileError(temp, "nie można utworzyć pliku klucza");
    // The mode asked for, whatever the process's file mode mask.
    const bool written = ::fchmod(fd, mode) == 0 &&
                         ::write(fd, key.data(), key.size()) == ssize_t(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(temp.c_str());
        return keyFileError(temp, "nie można zapisać pliku klucza");
    }
    // link() fails when another process made the key meanwhile; theirs wins.
    if (::link(temp.c_str(), path.c_str()) != 0) {
        const int linkErrno = errno;
        ::unlink(temp.c_str());
        if (linkErrno == EEXIST)
            return readKey(path);
        errno = linkErrno;
        return keyFileError(path, "nie można utworzyć pliku klucza");
    }
    ::unlink(temp.c_str());
    return key;
}

Result<std::string> seal(std::string_view secret, Result<std::string> key)
{
    if (!key)
        return key.status();

    std::string nonce(kNonceSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(nonce.data()), int(kNonceSize)) != 1)
        return Status::ioError("nie można zaszyfrować hasła: brak liczb losowych");
    CipherContext ctx(EVP_CIPHER_CTX_new());
    std::string sealed = nonce;
    sealed.resize(kNonceSize + secret.size() + kTagSize);
    auto *out = reinterpret_cast<unsigned char *>(sealed.data()) + kNonceSize;
    int len = 0, finalLen = 0;
    const auto *aad = reinterpret_cast<const unsigned char *>(kPrefix.data());
    const bool ok =
        ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, int(kNonceSize), nullptr) == 1 &&
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr,
                           reinterpret_cast<const unsigned char *>(key.value().data()),
                           reinterpret_cast<const unsigned char *>(nonce.data())) == 1 &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, aad, int(kPrefix.size())) == 1 &&
        EVP_EncryptUpdate(ctx.get(), out, &len, reinterpret_cast<const unsigned char *>(secret.data()),
                          int(secret.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), out + len, &finalLen) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, int(kTagSize), out + secret.size()) == 1;
    OPENSSL_cleanse(key.value().data(), key.value().size());
    if (!ok)
        return Status::ioError("nie można zaszyfrować hasła");
    return std::string(kPrefix) + toBase64(sealed);
}

// `whose` names the key in the failure of an altered text or another key.
Result<std::string> unseal(std::string_view stored, const std::string &keyPath, KeyReaders readers,
                           const std::string &whose)
{
    if (stored.empty())
        return std::string();
    if (stored.substr(0, kPrefix.size()) != kPrefix)
        return Status::invalidArgument("hasło nie jest zapisane w postaci zaszyfrowanej");
    auto sealed = fromBase64(stored.substr(kPrefix.size()));
    if (!sealed || sealed->size() < kNonceSize + kTagSize)
        return Status::corruption("zaszyfrowane hasło jest uszkodzone");
    auto key = keyAt(keyPath, readers);
    if (!key)
        return key.status();

    const size_t textSize = sealed->size() - kNonceSize - kTagSize;
    const auto *bytes = reinterpret_cast<const unsigned char *>(sealed->data());
    std::string secret(textSize, '\0');
    auto *out = reinterpret_cast<unsigned char *>(secret.data());
    std::string tag = sealed->substr(kNonceSize + textSize);
    CipherContext ctx(EVP_CIPHER_CTX_new());
    int len = 0, finalLen = 0;
    const auto *aad = reinterpret_cast<const unsigned char *>(kPrefix.data());
    const bool ok =
        ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, int(kNonceSize), nullptr) == 1 &&
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr,
                           reinterpret_cast<const unsigned char *>(key.value().data()), bytes) == 1 &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, aad, int(kPrefix.size())) == 1 &&
        EVP_DecryptUpdate(ctx.get(), out, &len, bytes + kNonceSize, int(textSize)) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, int(kTagSize), tag.data()) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), out + len, &finalLen) == 1;
    OPENSSL_cleanse(key.value().data(), key.value().size());
    if (!ok) {
        OPENSSL_cleanse(secret.data(), secret.size());
        return Status::corruption("zaszyfrowanego hasła nie można odczytać " + whose);
    }
    return secret;
}

} // namespace

std::string secretKeyFilePath()
{
    return os::joinPath(userConfigFolder(), "secret.key");
}

bool isProtectedSecret(std::string_view stored)
{
    return stored.empty() || stored.substr(0, kPrefix.size()) == kPrefix;
}

Result<std::string> protectSecret(std::string_view secret)
{
    if (secret.empty())
        return std::string();
    return seal(secret, keyAt(secretKeyFilePath(), KeyReaders::Owner));
}

Result<std::string> revealSecret(std::string_view stored)
{
    return unseal(stored, secretKeyFilePath(), KeyReaders::Owner, "kluczem tego użytkownika");
}

Result<std::string> protectSecretWithKeyFile(std::string_view secret, const std::string &keyFile)
{
    if (secret.empty())
        return std::string();
    return seal(secret, keyAt(keyFile, KeyReaders::OwnerAndGroup));
}

Result<std::string> revealSecretWithKeyFile(std::string_view stored, const std::string &keyFile)
{
    return unseal(stored, keyFile, KeyReaders::OwnerAndGroup, "kluczem z pliku " + keyFile);
}

} // namespace zv
