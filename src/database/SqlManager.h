// The SQL manager as the database run sees it: whether an SQL server is
// configured, the connection, the tables kept there and the statements the
// run sends. Until an SQL back-end exists the manager answers "not
// configured" and the run never reaches the server; a back-end (or a test)
// puts its own manager into the global `oSqlManager`.
#pragma once

#include "platform/runtime/Object.h"
#include "platform/runtime/Status.h"

#include <memory>
#include <string>
#include <vector>

namespace zv {

class SqlManager : public Object {
public:
    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }

    // The tables kept on the server (upper-case names), and every table the
    // server could hold.
    std::vector<std::string> aTable;
    std::vector<std::string> allTables;

    virtual bool isSqlConfigured() { return false; }
    // Empty on success, the server's error text otherwise.
    virtual std::string Connect(bool lQuiet);
    // Moves tables to the server and saves the configuration.
    virtual void updateSQL(bool lQuiet, const std::vector<std::string> &names);
    virtual void save() {}
    virtual void StructureUpdate(const std::string &name, bool lQuiet);
    virtual void generateStructure(const std::string &name);
    virtual void CreateFunctions(bool lQuiet);
    // Brings the local table files of the server's tables up to date (all of
    // them); nothing to do without a server.
    virtual void UpdateDBF(bool lQuiet) { (void)lQuiet; }
    // Set to false when an automatic archive failed, so that the next run
    // does not take the server's or the local copy's side blindly.
    bool forceSQL = false;
    bool forceDBF = false;
    // Runs one statement on the server and drops its result.
    virtual Status execute(const std::string &statement);
};

// The manager in the global `oSqlManager`; the first call makes one and
// stores it there when the global holds no manager yet.
std::shared_ptr<SqlManager> sqlManager();

// A table name the run may put into a statement: letters, digits and "_"
// only, not starting with a digit. Names from the manager's lists that fail
// this are skipped rather than sent.
bool isPlainSqlName(const std::string &name);

} // namespace zv
