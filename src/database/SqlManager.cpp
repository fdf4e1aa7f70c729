#include "database/SqlManager.h"

#include "platform/db/Xbase.h"
#include "platform/runtime/Session.h"

#include <cctype>

namespace zv {

const ClassInfo &SqlManager::info()
{
    static const ClassInfo k = ClassBuilder<SqlManager>("SQLMANAGER")
                                   .method("isSqlConfigured", &SqlManager::isSqlConfigured)
                                   .method("Connect", &SqlManager::Connect)
                                   .method("save", &SqlManager::save)
                                   .build();
    return k;
}

std::string SqlManager::Connect(bool)
{
    return isSqlConfigured() ? std::string() : sqlNotConfigured().message();
}

void SqlManager::updateSQL(bool, const std::vector<std::string> &) {}
void SqlManager::StructureUpdate(const std::string &, bool) {}
void SqlManager::generateStructure(const std::string &) {}
void SqlManager::CreateFunctions(bool) {}

Status SqlManager::execute(const std::string &statement)
{
    if (!XQL("#" + statement))
        return tablePool().lastError().isOk() ? sqlNotConfigured() : tablePool().lastError();
    XQLCLOSE();
    return {};
}

std::shared_ptr<SqlManager> sqlManager()
{
    Globals &g = globals();
    if (const Value *v = g.find("oSqlManager")) {
        if (auto existing = v->objectAs<SqlManager>())
            return existing;
    }
    auto made = std::make_shared<SqlManager>();
    g.declare("oSqlManager", Value(ObjectRef(made)));
    return made;
}

bool isPlainSqlName(const std::string &name)
{
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

} // namespace zv
