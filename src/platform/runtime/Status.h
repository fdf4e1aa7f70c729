// Status and Result live with the operating-system layer so that the whole
// platform shares one error type; this header keeps the runtime's include path.
#pragma once

#include "platform/os/Status.h"
