#include "database/RunEnvironment.h"

#include "platform/libs/appframe/Aplikacja.h"
#include "platform/libs/appframe/AppQuit.h"
#include "platform/libs/basics/DaneRoczne.h"
#include "platform/libs/core/Network.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Messages.h"

namespace zv::dbrun {
namespace {

std::shared_ptr<Opcje> options()
{
    const Value *v = globals().find("Opcje");
    return v ? v->objectAs<Opcje>() : nullptr;
}

std::shared_ptr<Aplikacja> application()
{
    const Value *v = globals().find("oApp");
    return v ? v->objectAs<Aplikacja>() : nullptr;
}

} // namespace

std::vector<int> yearsWithData()
{
    const Value *root = globals().find("KatalogKorzenia");
    if (!root || !root->isText() || root->asText().empty())
        return {};
    return DaneRoczne(root->asText()).dostepneLata();
}

bool networkEdition()
{
    return SIEC().wersjaSieciowa;
}

std::string programVersion()
{
    auto app = application();
    return app ? app->cNumerWersji : std::string();
}

bool loading()
{
    auto app = application();
    return app && app->isLoading();
}

bool option(std::string_view name)
{
    auto o = options();
    return o && o->logical(name);
}

Date lastBackup()
{
    auto o = options();
    return o ? o->date("ArchiwumOstatnie") : Date();
}

void reloadOptions()
{
    if (auto o = options())
        if (Status read = o->wczytaj(); !read)
            NIEPOWODZENIE("Nie można wczytać opcji programu: " + read.message());
}

void setLastBackup(const Date &date)
{
    auto o = options();
    if (o && !date.isEmpty())
        o->setDate("ArchiwumOstatnie", date);
}

void saveLastBackup()
{
    auto o = options();
    if (!o)
        return;
    if (Status saved = o->zapiszOpcje("ArchiwumOstatnie"); !saved)
        NIEPOWODZENIE("Nie można zapisać daty ostatniej kopii bezpieczeństwa: " + saved.message());
}

bool endingCleanly()
{
    // -1: no ending has begun.
    const int code = currentExitCode();
    return code == 0 || code == -1;
}

} // namespace zv::dbrun
