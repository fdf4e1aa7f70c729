// The calls the start sequence, the main loop and the exit make into the
// later subsystems (database run, main window, first start, year creation,
// the editors, the start-up windows) and into the shortcut and drag-and-drop
// services. The program fills them when it is put together; each hook left
// empty falls back to the start-up's own minimal form.
#pragma once

#include "platform/ui/EventParam.h"

#include <functional>
#include <memory>
#include <string>

namespace zv {

class Widget;
class Window;

struct StartHooks {
    // Okno():new(false, p3): the main window object, not yet on screen.
    std::function<std::shared_ptr<Window>(const std::string &colour)> newMainWindow;
    // GOkno:create() and GOkno:show().
    std::function<void(Window &)> createMainWindow;
    std::function<void(Window &)> showMainWindow;
    // Indeksowanie():new() (quick: Indeksowanie():new(, , , true)).
    std::function<void(bool quick)> databaseRun;
    // Deindeksowanie():new().
    std::function<void()> exitDatabaseRun;
    // PierwszyStart():new():showDialog(): 1 new company, 2 restore a backup;
    // closing it ends the program with exit code 1.
    std::function<int()> firstStart;
    // ArchiwumWChmurzePierwszyStart():new():showDialog(): the same choice
    // when the cloud archive holds no company yet.
    std::function<int()> cloudFirstStart;
    // BackDown with no safety backup offered and a cancel that ends the
    // program with exit code 1; returns when its window is gone.
    std::function<void()> restoreBackup;
    // NowyRok for `year`: creates it, true on success; `editor` receives
    // the company editor a successful creation opened.
    std::function<bool(int year, std::shared_ptr<Window> &editor)> createYear;
    // EdycjaFirmy():new(); null when it refused to open.
    std::function<std::shared_ptr<Window>()> companyEditor;
    // EdycjaWspolnikow():new(cTitle); null when it refused to open.
    std::function<std::shared_ptr<Window>(const std::string &title)> partnerEditor;
    // Update reminder, change history, backup reminder (withBackupReminder),
    // what's new when due.
    std::function<void(bool withBackupReminder)> startupWindows;
    // SKROTYKLAWISZOWE():obsluz(mp1, mp2, target): true when the key was a
    // shortcut and has been run.
    std::function<bool(const EventParam &, const EventParam &, Widget &)> shortcut;
    // DRAGANDDROP():Handle(code, mp1, mp2, target): true when consumed.
    std::function<bool(int, const EventParam &, const EventParam &, Widget &)> dragAndDrop;
};

// The program's hooks (the session's).
StartHooks &startHooks();

} // namespace zv
