// Tables registered to be created on first use. In the network edition the
// database run does not bring every file up to date at start; it registers
// each table here instead, and the table layer creates a registered table
// whose file is missing when it is first opened.
//
// One registry per session: the session object owns it.
#pragma once

#include "platform/db/catalog/TableDef.h"

#include <map>
#include <string>
#include <string_view>

namespace zv {

class LazyTables {
public:
    // Registers the table whose file path without extension is `basePath`.
    // Registering a path again replaces the earlier entry.
    void add(std::string_view basePath, const TableDef &table);
    // Forgets every registration.
    void reset() { m_entries.clear(); }
    // The table registered for that path (letter case and "\" or "/" aside), or null.
    const TableDef *pending(std::string_view basePath) const;
    // Drops one registration, once its table exists.
    void remove(std::string_view basePath);
    bool empty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }

private:
    static std::string key(std::string_view basePath);

    std::map<std::string, const TableDef *> m_entries;
};

} // namespace zv
