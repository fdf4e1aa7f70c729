#include "database/DatabaseRunHost.h"

#include "database/AutomaticArchive.h"
#include "database/BackUp.h"
#include "platform/ui/Gui.h"

#include "platform/libs/appframe/Aplikacja.h"
#include "platform/libs/basics/DaneRoczne.h"
#include "platform/libs/core/Network.h"
#include "platform/libs/settings/OknoUstawienSQL.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Messages.h"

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
        const Value *root = globals().find("KatalogKorzenia");
        if (!root || !root->isText() || root->asText().empty())
            return std::vector<int>();
        return DaneRoczne(root->asText()).dostepneLata();
    };
    networkEdition = [] { return Siec::instance().wersjaSieciowa; };
    programVersion = [] {
        const Value *v = globals().find("oApp");
        auto app = v ? v->objectAs<Aplikacja>() : nullptr;
        return app ? app->cNumerWersji : std::string();
    };
    loading = [] {
        const Value *v = globals().find("oApp");
        auto app = v ? v->objectAs<Aplikacja>() : nullptr;
        return app && app->isLoading();
    };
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
    automaticArchive = [](bool forced, int mode) { automatycznaArchiwizacja(forced, mode); };
    backupWindow = [] {
        if (auto window = gui().open<BackUp>()) {
            window->show();
            EVENTLOOP(*window);
        }
    };
    sqlSettingsWindow = [] {
        auto opcje = globals().objectAs<Opcje>("Opcje");
        if (auto window = opcje ? opcje->sql.edytuj() : OknoUstawienSQL::otworz())
            EVENTLOOP(*window);
    };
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
