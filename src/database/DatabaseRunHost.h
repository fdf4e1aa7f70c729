// What the database run needs from the rest of the program that lives in
// libraries the run only calls: the years with data, the edition, the
// program version and its updater, the options, the main window's windows,
// the archive and backup windows, the settlements library. The start-up
// wires each to its library; what is not wired keeps the default noted here.
// Tests replace single entries.
#pragma once

#include "platform/db/catalog/Xdl.h"
#include "platform/runtime/Date.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

struct DatabaseRunHost {
    // Years with data, in the order the run indexes the last one by default.
    // Default: the years of the data root (DaneRoczne), oldest first.
    std::function<std::vector<int>()> yearsWithData;
    // The network edition. Default: SIEC's `wersjaSieciowa`.
    std::function<bool()> networkEdition;
    // The program's own version. Default: `oApp`'s `cNumerWersji`, else "".
    std::function<std::string()> programVersion;
    // Whether the application's loading screen is still up (`oApp`).
    std::function<bool()> loading;
    // The timed question about newer data; true only for yes.
    // Default: PYTANIENACZAS with 7 seconds.
    std::function<bool(const std::string &)> timedQuestion;
    // The internet updater. Default: nothing.
    std::function<void()> startUpdater;
    // A logical option of the options object (`ArchiwumNaPoczatku`, ...).
    // Default: the member of the object in the global `Opcje`, else false.
    std::function<bool(std::string_view)> option;
    // The date of the last backup (`ArchiwumOstatnie`). Default: that member
    // of `Opcje`, else the empty date.
    std::function<Date()> lastBackup;
    // Reads the options again. Default: `Opcje:wczytaj()` when it answers.
    std::function<void()> reloadOptions;
    // The main window's open windows and closing them. Default: none.
    std::function<int()> openWindowCount;
    std::function<void()> closeWindows;
    // The automatic archive (forced, mode). Default: the real one.
    std::function<void(bool, int)> automaticArchive;
    // The backup window, returning once it is closed. Default: BackUp.
    std::function<void()> backupWindow;
    // Creates an accounting year (the year creation). Default: nothing.
    std::function<bool(int year)> createYear;
    // The SQL settings window, returning once it is closed. Default: the
    // options' SQL settings window (Opcje:sql:edytuj).
    std::function<void()> sqlSettingsWindow;
    // Fills missing payment identifiers (settlements library). Default: nothing.
    std::function<void()> fillPaymentIds;
    // The table engine's index subfolder, "" when it keeps none. Default: "".
    std::function<std::string()> indexSubfolder;
    // The built-in rows of a table. Default: XDLDATA.
    std::function<std::vector<DataValueRow>(std::string_view)> builtInRows;
    // The exit code of the ending in progress, 0 while the program runs.
    std::function<int()> exitCode;

    DatabaseRunHost();
};

// The session's host.
DatabaseRunHost &databaseRunHost();

} // namespace zv
