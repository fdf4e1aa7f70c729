#include "platform/runtime/MacroScope.h"

#include "platform/runtime/RuntimeError.h"

namespace zv {
namespace {

// Macro texts run on the thread that runs windows; another thread's work is
// never a macro's.
thread_local int t_macroDepth = 0;
thread_local std::string_view t_outermostText;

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

bool writtenInMacroText(std::string_view text)
{
    return !runningForMacro() || (!text.empty() && t_outermostText.find(text) != std::string_view::npos);
}

MacroScope::MacroScope(std::string_view text)
{
    if (t_macroDepth++ == 0)
        t_outermostText = text;
}

MacroScope::~MacroScope()
{
    if (--t_macroDepth == 0)
        t_outermostText = {};
}

UserScope::UserScope() : m_saved(t_macroDepth), m_savedText(t_outermostText)
{
    t_macroDepth = 0;
    t_outermostText = {};
}

UserScope::~UserScope()
{
    t_macroDepth = m_saved;
    t_outermostText = m_savedText;
}

} // namespace zv
