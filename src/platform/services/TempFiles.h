// Temporary files of this process. Every name handed out lies in a private
// folder (mode 0700) under the system's temporary folder, made on first use
// and removed with everything in it by removeAll() or the destructor, so names cannot
// be guessed or taken over by other users and nothing is left behind.
#pragma once

#include "platform/runtime/Status.h"

#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace zv {

class KontrolerPlikowTymczasowych {
public:
    KontrolerPlikowTymczasowych() = default;
    ~KontrolerPlikowTymczasowych();
    KontrolerPlikowTymczasowych(const KontrolerPlikowTymczasowych &) = delete;
    KontrolerPlikowTymczasowych &operator=(const KontrolerPlikowTymczasowych &) = delete;

    // A fresh path that nothing uses yet ("" when the private folder cannot
    // be made). The file itself is not created.
    std::string newName(std::string_view suffix = "");
    // A fresh path counted as in use until release().
    std::string acquire(std::string_view suffix = "");
    // Deletes the file and stops counting it.
    void release(const std::string &path);
    // Number of temporary files in use.
    int ilosc() const;
    // Deletes the private folder and everything in it.
    void removeAll();
    // The private folder, made on first use; "" when it cannot be made.
    std::string folder();

private:
    mutable std::mutex m_mutex;
    std::string m_folder;
    std::set<std::string> m_inUse;
    unsigned m_counter = 0;
};

// The session's controller; it goes, with its folder, when the session ends.
KontrolerPlikowTymczasowych &KONTROLERPLIKOWTYMCZASOWYCH();

// A folder of that name inside the session's private temporary folder,
// made when missing, only this user's (mode 0700; "" when it cannot be
// made). It goes with the private folder at exit.
std::string privateTempFolder(std::string_view name);

// Removes the private folders of runs that ended without removing theirs
// (a killed process): this user's folders, not links, whose process is gone.
void removeFoldersOfEndedRuns();

// What to tell when the private folder cannot be made: the system's
// temporary folder it was to be made in, and the variable that names it.
Status privateTempFolderRefused();

// A fresh temporary file name of the session's controller; callers may add
// an extension ("name" + ".zip") and create the file.
std::string GETTEMPFILENAME();

} // namespace zv
