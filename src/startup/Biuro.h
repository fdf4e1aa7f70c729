// Accounting-office mode: one client company per run, taken out of the
// office store at start and sent back at a clean exit. A source is an
// archive ("...zip", in an office folder, on a share or on an FTP server),
// locked against other computers by a lock file beside it and unpacked
// into a working copy under the program folder; or a folder, worked on in
// place with no lock and no copy.
#pragma once

#include "platform/os/File.h"
#include "platform/runtime/PublicNames.h"

#include <memory>
#include <optional>
#include <string>

namespace zv {

class LockFile;

class Biuro {
public:
    // The lock of this run and the open handle that holds it; and what the
    // check-out set up, which the check-in sends and removes whatever the
    // global variables say by then.
    struct Stan {
        std::shared_ptr<LockFile> oLockFile;
        std::optional<os::File> nLockFileHandle;
        std::string source;      // the completed archive source
        std::string workingCopy; // its working copy, the data root, with a trailing separator
        bool madeCopy = false;   // the check-out made the working copy (none was there)
        bool tookNotes = false;  // it moved the program folder's notes into that copy
    };
    static Stan &stan();

    // Takes the company out of the store (see the file comment); every
    // refusal ends the program through BLADKRYTYCZNY.
    static void checkOut(std::string cSource, bool lUseLocal = false);
    // Sends the working copy back and removes it; at a clean exit only. It
    // acts only on an archive and working copy this run's check-out set up.
    static void checkIn();
    // The start ends before any company data were made in a working copy
    // that this run's check-out made: nothing was taken out, so the lock
    // this run wrote goes (every start anywhere would be asked about it),
    // and the copy, holding no year, with it. Anything else stays.
    static void releaseUnusedCheckOut();
    // The start is refused after the check-out (the working copy's control
    // table cannot be made or opened), before anything was worked on: the
    // lock this run wrote goes, and a copy this run made, which holds only
    // what the archive holds, with it. A copy that was there before stays.
    static void releaseRefusedCheckOut();
    // Records the company summary for the office program.
    static void zachowajInformacje();
    // Recomputes the office folder, the office settings flag and, for a
    // folder source, the data root.
    static void odswiezSciezki();

    static bool isArchive(const std::string &source);
    // The archive path without ".zip", plus ".lck".
    static std::string lockPath(const std::string &archive);
    // KatalogProgramu + "/BiuroLokalne/" + the archive's name without ".zip".
    static std::string workingFolder(const std::string &archive);
};

void registerBiuroPublicNames(PublicNames &names);

} // namespace zv
