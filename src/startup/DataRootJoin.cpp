#include "startup/DataRootJoin.h"

#include "platform/db/DataRootInUse.h"
#include "platform/db/SekcjaSieciowa.h"
#include "platform/db/sql/MoveToServer.h"
#include "platform/libs/appframe/AppQuit.h"
#include "platform/libs/appframe/RestoreJournal.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"
#include "platform/ui/OknoPostepu.h"
#include "startup/StartupState.h"

#include <chrono>
#include <thread>

namespace zv {
namespace {

constexpr std::chrono::milliseconds kPoll{250};

// Whether another process holds the section now. Tried without waiting
// and left at once; only asked while the data root is held alone, which
// its holder takes after its section.
bool heldElsewhere(const char *section)
{
    const Sekcja probe(section, std::chrono::milliseconds{0});
    return probe.status().kind() == Status::Kind::Busy;
}

// What holds the data root alone, as the user is told it.
std::string whyTheDataRootIsHeld()
{
    if (heldElsewhere(RestoreJournal::kSection))
        return "Na innym stanowisku trwa teraz przywracanie kopii bezpieczeństwa.";
    if (heldElsewhere(kSekcjaPrzenoszeniaTabel))
        return "Na innym stanowisku trwa teraz przenoszenie tabel firmy na serwer SQL.";
    return "Inne stanowisko pracuje teraz z danymi firmy na wyłączność.";
}

// Waits for the data root with a window that tells why; the last refusal.
Status waitTelling(const std::string &why)
{
    const auto steps = static_cast<int>(SEKCJASIECIOWA::kWait / kPoll);
    auto window = gui().open<OknoPostepu>(steps, "Oczekiwanie na inne stanowisko", 0,
                                          why + " Program rozpocznie pracę po jego zakończeniu.");
    Status joined = Status::busy(why);
    for (int step = 0; step < steps && joined.kind() == Status::Kind::Busy; ++step) {
        std::this_thread::sleep_for(kPoll);
        if (window)
            window->zrob();
        joined = DataRootInUse::join(std::chrono::milliseconds{0});
    }
    if (window)
        window->destroy();
    return joined;
}

} // namespace

void joinDataRoot()
{
    // The first start on an empty share makes its data root here.
    Status joined = os::makeFolders(globals().text("KatalogKorzenia"));
    if (joined)
        joined = DataRootInUse::join(std::chrono::milliseconds{0});
    std::string why;
    if (joined.kind() == Status::Kind::Busy) {
        why = whyTheDataRootIsHeld();
        joined = waitTelling(why);
    }
    if (joined)
        return;
    NIEPOWODZENIE(joined.kind() == Status::Kind::Busy
                      ? why + " Spróbuj ponownie później."
                      : "Nie można rozpocząć pracy z danymi firmy: " + joined.message());
    startupState().instanceLock.release();
    APPQUIT(1);
}

} // namespace zv
