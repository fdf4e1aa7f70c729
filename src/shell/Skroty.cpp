#include "shell/Skroty.h"

#include "platform/db/Table.h"
#include "platform/db/TablePool.h"
#include "platform/db/TableWalk.h"
#include "platform/db/Xbase.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/macro/Macro.h"
#include "platform/ui/Messages.h"

#include <exception>

namespace zv {

std::optional<std::string> WykonawcaSkrotow::makroKlawisza(long kod)
{
    if (kod <= 0)
        return std::nullopt;
    TablePool &pool = tablePool();
    const int previous = pool.current();
    if (OTWORZZBIOR("SKROTY") < 0) {
        pool.select(previous);
        return std::nullopt;
    }
    std::optional<std::string> found;
    Status walked = Status::ok();
    if (Table *table = pool.table()) {
        const int kodField = table->fieldIndex("KOD");
        const int makroField = table->fieldIndex("MAKRO");
        if (kodField >= 0 && makroField >= 0) {
            walked = walkTable(*table, [&] {
                if (table->getNumber(kodField).toInteger() != kod)
                    return true;
                found = text::trim(table->getText(makroField));
                return false;
            });
        }
    }
    ZAMKNIJZBIOR();
    pool.select(previous);
    if (!walked)
        throw RuntimeError("Nie można odczytać skrótów klawiszowych: " + walked.message());
    return found;
}

bool WykonawcaSkrotow::obsluz(const EventParam &mp1, const EventParam &, WidgetId)
{
    if (!mp1.isNumber())
        return false;
    std::optional<std::string> makro = makroKlawisza(static_cast<long>(mp1.toNumber()));
    if (!makro)
        return false;
    if (text::trim(*makro).empty())
        return true;
    try {
        evalMacro(*makro);
    } catch (const RuntimeError &error) {
        if (const ErrorHandler &handler = session().errorHandler())
            handler(error);
        else
            throw;
    }
    return true;
}

std::string komunikatBleduSkrotu(const std::string &makro)
{
    return "Wystąpił problem ze skrótem (\"" + text::trim(makro) +
           "\"). Jeśli problem będzie się powtarzał skontaktuj się z producentem oprogramowania.";
}

bool wyprobujSkrot(const std::string &makro)
{
    // The try-out handles its own errors: the application's handler is not
    // asked, and it is in place again afterwards however the macro ended.
    try {
        evalMacro(makro);
        return true;
    } catch (const std::exception &) {
    }
    NIEPOWODZENIE(komunikatBleduSkrotu(makro));
    return false;
}

} // namespace zv
