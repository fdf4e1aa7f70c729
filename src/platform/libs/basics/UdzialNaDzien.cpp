#include "platform/libs/basics/UdzialNaDzien.h"

#include "platform/db/Table.h"
#include "platform/runtime/Text.h"

#include <cstdio>
#include <cstdlib>

namespace zv {

std::array<std::string, 12> przeczytajZmianyZDBDoTablicy(const Table &table)
{
    std::array<std::string, 12> changes;
    for (int month = 1; month <= 12; ++month) {
        char name[16];
        std::snprintf(name, sizeof name, "ZMIANA%02d", month);
        const int field = table.fieldIndex(name);
        if (field >= 0)
            changes[std::size_t(month - 1)] = text::trim(table.getText(field));
    }
    return changes;
}

Decimal udzialNaDzien(const Date &day, std::string_view changes, const Decimal &openingShare)
{
    Decimal share = openingShare;
    std::size_t start = 0;
    while (start < changes.size()) {
        std::size_t end = changes.find(';', start);
        if (end == std::string_view::npos)
            end = changes.size();
        const std::string entry = text::trim(std::string(changes.substr(start, end - start)));
        start = end + 1;
        const std::size_t eq = entry.find('=');
        if (eq == std::string::npos)
            continue;
        char *stop = nullptr;
        const long entryDay = std::strtol(entry.c_str(), &stop, 10);
        if (stop != entry.c_str() + eq || entryDay > day.day())
            continue;
        if (auto value = Decimal::parse(text::trim(entry.substr(eq + 1))))
            share = *value;
    }
    return share;
}

} // namespace zv
