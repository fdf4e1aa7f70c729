// The restore window: unpacks a backup archive the user names into a
// folder. The archive is unpacked and checked beside the folder first;
// only then do the subclass's preparations run (which may empty the
// folder) and the checked files move in. A damaged or hostile archive
// leaves the folder exactly as it was.
#pragma once

#include "platform/libs/appframe/AppBackFile.h"
#include "platform/ui/Window.h"

#include <functional>
#include <optional>
#include <string>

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

private:
    PoleTekstowe *m_file = nullptr;
    PoleTekstowe *m_password = nullptr;
};

} // namespace zv
