#include "platform/libs/settings/OstatniaKopia.h"

#include "platform/libs/settings/Opcje.h"
#include "platform/libs/settings/OptionPages.h"
#include "platform/runtime/Session.h"
#include "platform/services/Ustawienia.h"

namespace zv {

Status zapiszDateOstatniejKopii(const Date &date)
{
    SettingsStore store = USTAWIENIA::ini(kSettingsStore);
    store.update(kBackupSection, "Ostatnie", date.format('.'));
    if (Status saved = store.save(); !saved)
        return saved;
    const Value *opcje = globals().find("Opcje");
    if (opcje && opcje->isObject())
        if (auto options = opcje->objectAs<Opcje>())
            options->setDate("ArchiwumOstatnie", date);
    return Status::ok();
}

} // namespace zv
