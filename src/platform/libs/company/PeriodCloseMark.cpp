#include "platform/libs/company/PeriodCloseMark.h"

#include "platform/libs/company/Firma.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Value.h"

#include <cstdlib>

namespace zv {

namespace {

std::string markPath(const std::string &dataRoot)
{
    return os::joinPath(dataRoot, kPeriodCloseMark);
}

// The number after "<name>=" in the mark; 0 when missing.
int numberAfter(const std::string &text, const std::string &name)
{
    const size_t at = text.find(name + "=");
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + name.size() + 1);
}

} // namespace

Status markPeriodClose(const std::string &dataRoot, int year, int month)
{
    return os::replaceFileAtomically(markPath(dataRoot), "Rok=" + std::to_string(year) +
                                                             "\r\nMiesiac=" + std::to_string(month) + "\r\n");
}

Status clearPeriodCloseMark(const std::string &dataRoot)
{
    const std::string mark = markPath(dataRoot);
    if (!os::fileExists(mark))
        return Status::ok();
    if (Status removed = os::removeFile(mark); !removed)
        return removed;
    // Gone for good: a mark back after a power cut would move a month the
    // user has opened again.
    return os::syncFolder(dataRoot);
}

std::optional<ClosedMonth> periodCloseToFinish(const std::string &dataRoot)
{
    auto text = os::readWholeFile(markPath(dataRoot));
    if (!text)
        return std::nullopt;
    const ClosedMonth closed{numberAfter(*text, "Rok"), numberAfter(*text, "Miesiac")};
    if (closed.year < 1900 || closed.month < 1 || closed.month > 12)
        return std::nullopt;
    UstawieniaFirmy settings;
    if (!settings.wczytaj(dataRoot))
        return std::nullopt;
    // Stored as the close stores it (UstawieniaFirmy::zapisz).
    const Value stored = settings.get("ZAMK_DATA");
    const std::string date = Value(Date::lastDayOfMonth(closed.year, closed.month)).describe();
    if (!stored.isText() || stored.asText() != date)
        return std::nullopt;
    return closed;
}

} // namespace zv
