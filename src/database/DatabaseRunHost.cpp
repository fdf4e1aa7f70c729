#include "database/DatabaseRunHost.h"

#include "database/FileMasks.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Messages.h"

#include <algorithm>
#include <cctype>

namespace zv {

namespace {

ObjectRef optionsObject()
{
    const Value *v = globals().find("Opcje");
    return v && v->isObject() ? v->asObject() : nullptr;
}

Value optionMember(std::string_view name)
{
    ObjectRef o = optionsObject();
    if (!o)
        return {};
    try {
        return o->get(name);
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace

DatabaseRunHost::DatabaseRunHost()
{
    yearsWithData = [] {
        std::vector<int> years;
        const Value *root = globals().find("KatalogKorzenia");
        if (!root || !root->isText() || root->asText().empty())
            return years;
        for (const std::string &name : dbrun::subfolderNames(root->asText())) {
            if (name.size() == 4 && std::all_of(name.begin(), name.end(), [](char c) {
                    return std::isdigit(static_cast<unsigned char>(c));
                }))
                years.push_back(std::stoi(name));
        }
        std::sort(years.begin(), years.end());
        return years;
    };
    networkEdition = [] {
        const Value *v = globals().find("lWersjaSieciowa");
        return v && v->isLogical() && v->asLogical();
    };
    programVersion = [] {
        const Value *v = globals().find("cNumerWersji");
        return v && v->isText() ? v->asText() : std::string();
    };
    loading = [] { return false; };
    timedQuestion = [](const std::string &text) { return PYTANIENACZAS(text, 7); };
    startUpdater = [] {};
    option = [](std::string_view name) {
        Value v = optionMember(name);
        return v.isLogical() && v.asLogical();
    };
    lastBackup = [] {
        Value v = optionMember("ArchiwumOstatnie");
        return v.isDate() ? v.asDate() : Date();
    };
    reloadOptions = [] {
        ObjectRef o = optionsObject();
        if (o && o->respondsTo("wczytaj"))
            o->send("wczytaj");
    };
    openWindowCount = [] { return 0; };
    closeWindows = [] {};
    automaticArchive = [](bool, int) {};
    backupWindow = [] {};
    sqlSettingsWindow = [] {};
    fillPaymentIds = [] {};
    indexSubfolder = [] { return std::string(); };
    builtInRows = [](std::string_view name) { return XDLDATA(name); };
    exitCode = [] { return 0; };
}

DatabaseRunHost &databaseRunHost()
{
    return session().component<DatabaseRunHost>();
}

} // namespace zv
