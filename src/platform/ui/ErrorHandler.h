// The application's error handler: a run-time error that no guarded section
// of its own caught is recorded with the diagnostics object and shown to the
// user in a failure box; the program goes on.
#pragma once

#include "platform/runtime/RuntimeError.h"

namespace zv {

// The failure box's text for an error.
std::string errorBoxText(const RuntimeError &error);
// Records the error and shows the failure box.
void reportError(const RuntimeError &error);
// Makes reportError the session's error handler; returns nothing, the
// previous handler is dropped (the start-up installs it once).
void installErrorHandler();

} // namespace zv
