#include "platform/libs/customerhub/PlikHash.h"

#include "platform/os/FileSystem.h"
#include "platform/runtime/Globals.h"
#include "platform/runtime/Session.h"
#include "platform/services/Files.h"

#include <openssl/evp.h>

#include <cstdio>
#include <fstream>
#include <memory>

namespace zv {
namespace {

struct DigestDeleter {
    void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); }
};

// Where the document is kept: its place under the data root, repeated under
// the program folder's "DokumentyLokalne".
std::string keptPath(const std::string &path)
{
    std::string root = globals().text("KatalogKorzenia");
    const std::string relative =
        !root.empty() && path.starts_with(root) ? path.substr(root.size()) : FILENAME(path);
    return globals().text("KatalogProgramu") + "/DokumentyLokalne/" + relative;
}

} // namespace

std::string PlikHash::sha256OfFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::unique_ptr<EVP_MD_CTX, DigestDeleter> ctx(EVP_MD_CTX_new());
    if (!in || !ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1)
        return {};
    char buffer[1 << 16];
    while (in) {
        in.read(buffer, sizeof buffer);
        if (in.gcount() > 0 && EVP_DigestUpdate(ctx.get(), buffer, static_cast<size_t>(in.gcount())) != 1)
            return {};
    }
    if (in.bad())
        return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
        return {};
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

bool PlikHash::zamienPlikNaPlikHash(const std::string &path)
{
    const std::string digest = sha256OfFile(path);
    auto size = os::fileSize(path);
    if (digest.empty() || !size)
        return false;
    const std::string stub =
        "nazwa=" + FILENAME(path) + "\r\nrozmiar=" + std::to_string(*size) + "\r\nsha256=" + digest + "\r\n";
    const std::string kept = keptPath(path);
    if (!os::makeFolders(PATH(kept)) || !os::copyFile(path, kept))
        return false;
    if (!os::replaceFileAtomically(stubPath(path), stub))
        return false;
    return os::removeFile(path).isOk();
}

} // namespace zv
