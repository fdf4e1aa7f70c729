#include "period_close/KopieDoDruku.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/services/PdfPassword.h"
#include "platform/services/TempFiles.h"

namespace zv {
namespace {

// A folder of its own per job, so that two jobs never share their copies.
std::string nowyFolder()
{
    const std::string base = privateTempFolder("druk");
    if (base.empty())
        return {};
    for (int n = 1;; ++n) {
        const std::string folder = base + "/" + std::to_string(n);
        if (!os::folderExists(folder))
            return os::makePrivateFolder(folder).isOk() ? folder : std::string();
    }
}

} // namespace

Result<std::unique_ptr<KopieDoDruku>> KopieDoDruku::utworz(const std::vector<PlikDoDruku> &pliki,
                                                           const std::string &haslo)
{
    const std::string folder = nowyFolder();
    if (folder.empty())
        return privateTempFolderRefused();
    std::unique_ptr<KopieDoDruku> kopie(new KopieDoDruku(folder));
    for (const auto &[sciezka, orientacja] : pliki) {
        const Result<std::string> chroniony = os::readWholeFile(sciezka);
        if (!chroniony)
            return chroniony.status();
        const Result<std::string> otwarty = decryptPdf(*chroniony, haslo);
        if (!otwarty)
            return Status::ioError(sciezka + ": " + otwarty.status().message());
        const std::string kopia = folder + "/" + os::baseName(sciezka);
        // The copy counts once it is in the list: it goes with the others.
        kopie->m_pliki.emplace_back(kopia, orientacja);
        // Without its password the document is its owner's alone: a file
        // the print dialog writes from it keeps that.
        if (Status zapisana = os::replaceOwnerOnlyFile(kopia, *otwarty); !zapisana)
            return zapisana;
    }
    return Result<std::unique_ptr<KopieDoDruku>>(std::move(kopie));
}

KopieDoDruku::~KopieDoDruku()
{
    usun();
}

void KopieDoDruku::usun()
{
    // What cannot be removed now goes with the private folder at exit.
    for (const auto &[kopia, orientacja] : m_pliki)
        (void)os::removeFile(kopia);
    (void)os::removeFolder(m_folder);
    m_pliki.clear();
}

} // namespace zv
