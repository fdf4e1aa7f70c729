// The frame library's set-up and exit hooks, run around the program's own.
#pragma once

#include <string>

namespace zv {

// Installs the application's error handler: a run-time error that no
// guarded section of its own catches is recorded by diagnostics and shown
// in a failure box; the program goes on.
void APPERRORSYS();
// Loads the table engines: tables named by catalogue name open from the
// current company's data root and working year.
void APPDBESYS(bool lFlag);
// The frame's own application set-up.
void APPAPPSYS();
// The frame's own end, last step of the exit procedure.
void APPAPPEXIT();

// The table engine tables open with by default, and the engines loaded.
const char *defaultTableEngine();
// Makes `engine` the default when it is loaded and not already the default.
void applyPreferredTableEngine(const std::string &engine);

} // namespace zv
