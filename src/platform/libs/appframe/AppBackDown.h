// The restore window: unpacks a backup archive the user names into a
// folder. The archive is unpacked and checked beside the folder first (it
// must hold the company's tables, each of which must open); only then do
// the subclass's preparations run (which may empty the folder) and the
// checked files move in. A damaged or hostile archive, or one that is no
// backup of the company, leaves the folder exactly as it was, and so does a
// file that cannot be replaced: the restore is whole or nothing (see
// RestoreJournal.h). The archive itself, when it lies in the folder, stays.
#pragma once

#include "platform/libs/appframe/AppBackFile.h"
#include "platform/libs/appframe/RestoreJournal.h"
#include "platform/ui/Window.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zv {

class PoleTekstowe;

class AppBackDown : public Window {
public:
    AppBackDown();
    std::string_view className() const override { return "APPBACKDOWN"; }

    std::function<bool()> bWarunek;
    std::string cBlad;
    // The folder the archive is restored into (a data root).
    std::string cKatalogArchiwizacji;
    std::string cOpis;
    // The tables kept on the SQL server that the archive brings are sent
    // there once the new files are in, before the old ones go; when they
    // cannot be sent the old files come back. Cleared once done, so that
    // the subclass's work afterwards sends nothing more.
    bool lSQL = true;
    // Run when the user cancels (the window is closed afterwards).
    std::function<void()> bAnuluj;
    // The descriptor of the archive being restored, once it is unpacked.
    std::optional<AppBackFile> oAppBackFile;

    bool init() override;

    // Restores `archive`; true when its files are in place. Failures are
    // shown and leave the folder as it was (unless the preparations
    // already changed it).
    bool przywroc(const std::string &archive, const std::string &password = {});
    // Cancels as the user's "Anuluj" does.
    void anuluj();

protected:
    virtual void przygotowanieDoPrzywroceniaKopiiBezpieczenstwa() {}
    virtual void poZakonczeniu() {}
    void closeRequested() override;

    // Empties the folder for the restore, from the preparations: every file
    // matching none of `kept` (file masks, any depth) moves aside, to be
    // deleted once the new files are all in place. A file that cannot move
    // stops the restore and the folder gets its files back. Preparations
    // that do not call it leave the whole folder to be replaced.
    void oproznijKatalog(const std::vector<std::string> &kept);

private:
    bool fail(const std::string &why);
    std::string sprawdzKopie(const std::string &folder);

    PoleTekstowe *m_file = nullptr;
    PoleTekstowe *m_password = nullptr;
    std::optional<RestoreJournal> m_journal; // while a restore runs
    std::vector<std::string> m_kept;
    std::string m_archiveInFolder; // the archive's name when it lies in the folder
    Status m_emptied;
};

} // namespace zv
