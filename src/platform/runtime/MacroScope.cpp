#include "platform/runtime/MacroScope.h"

#include "platform/runtime/RuntimeError.h"

namespace zv {
namespace {

// Macro texts run on the thread that runs windows; another thread's work is
// never a macro's.
thread_local int t_macroDepth = 0;

} // namespace

bool runningForMacro()
{
    return t_macroDepth > 0;
}

void refuseForMacro(const std::string &message)
{
    if (runningForMacro())
        throw RuntimeError(message);
}

MacroScope::MacroScope()
{
    ++t_macroDepth;
}

MacroScope::~MacroScope()
{
    --t_macroDepth;
}

UserScope::UserScope() : m_saved(t_macroDepth)
{
    t_macroDepth = 0;
}

UserScope::~UserScope()
{
    t_macroDepth = m_saved;
}

} // namespace zv
