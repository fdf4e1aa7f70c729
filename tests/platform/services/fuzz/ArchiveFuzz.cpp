// Arbitrary bytes as an archive to read: counting, checking and unpacking
// it must neither crash nor write anything outside the target folder, and
// what is refused must leave the target empty.
#include "platform/services/Archive.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// One folder per fuzzing process: the archive, the target, and a sibling
// that nothing may ever reach.
const fs::path &workFolder()
{
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("zv-archive-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(f);
        fs::create_directories(f / "outside");
        return f;
    }();
    return folder;
}

bool isEmptyFolder(const fs::path &folder)
{
    std::error_code ec;
    return !fs::exists(folder, ec) || fs::is_empty(folder, ec);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fs::path &work = workFolder();
    const fs::path archive = work / "in.zip";
    const fs::path target = work / "target";
    {
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    fs::remove_all(target);

    (void)zv::countArchiveFiles(archive);
    (void)zv::verifyArchive(archive);
    const zv::ArchiveResult unpacked = zv::unpackArchive(archive, target);
    if (!isEmptyFolder(work / "outside"))
        std::abort();
    // A refusal comes before the first file is written. It is told as
    // "<archive>: odrzucono: ..."; an entry's name may hold the word too.
    const bool refused = unpacked.status.message().starts_with(archive.string() + ": odrzucono: ");
    if (!unpacked.isComplete() && refused && unpacked.files != 0)
        std::abort();
    fs::remove_all(target);
    return 0;
}
