// The backup window: packs a folder into a backup archive the user names.
// A subclass fills the members and the two hooks around the packing; the
// window refuses to open while its condition fails.
#pragma once

#include "platform/ui/Window.h"

#include <functional>
#include <string>
#include <vector>

namespace zv {

class PoleTekstowe;

class AppBackUp : public Window {
public:
    AppBackUp();
    std::string_view className() const override { return "APPBACKUP"; }

    // May the backup run now (no other window open, say); cBlad is shown
    // when it may not.
    std::function<bool()> bWarunek;
    std::string cBlad;
    // What is packed: a folder mask such as "<data root>*.*", sub-folders too.
    std::string cKatalogArchiwizacji;
    // Masks of the file names it leaves out (lock files, say), in every sub-folder.
    std::vector<std::string> leftOut;
    // The description the archive carries.
    std::string cOpis;
    // The tables kept on the SQL server take the server's rows before the
    // folder is packed (their files are only copies); a failure stops the
    // backup.
    bool lSQL = true;
    bool lRestoreHash = false;

    bool init() override;

    // Packs into `archive` (".zip" or ".7z") with an optional password;
    // true when the archive was written and verified. Failures are shown.
    // An existing file is replaced (atomically, by the verified new archive)
    // only when the user agrees; otherwise false and nothing is touched.
    bool wykonaj(const std::string &archive, const std::string &password = {});

    // The proposed file: <program folder>/Kopie/Kopia YYYY-MM-DD.zip.
    static std::string proponowanyPlik();

protected:
    virtual void przedRozpoczeciem() {}
    virtual void poZakonczeniu() {}

private:
    PoleTekstowe *m_file = nullptr;
    PoleTekstowe *m_password = nullptr;
};

} // namespace zv
