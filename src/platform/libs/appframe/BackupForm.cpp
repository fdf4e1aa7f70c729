#include "platform/libs/appframe/BackupForm.h"

#include "platform/os/FileSystem.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Gui.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/Window.h"

namespace zv {

BackupForm buildBackupForm(Window &window, const std::string &description, const std::string &proposedFile,
                           bool forSaving, const std::string &actionCaption, std::function<void()> action,
                           std::function<void()> cancel)
{
    Widget *area = window.drawingArea();
    make<Napis>(area, Point{10, 130}, description);
    BackupForm form;
    auto *fileLabel = make<Napis>(area, Point{10, 100}, "Plik kopii");
    // Wide enough for a path as the home folder gives it, name and all.
    form.file = make<PoleTekstowe>(area, Point{110, 100}, Size{kBackupFormWidth - 210, 20}, 250);
    form.file->oNapis = fileLabel;
    form.file->ustawDana(proposedFile);
    auto *choose =
        make<PrzyciskZIkona>(area, Point{kBackupFormWidth - 90, 98}, Size{80, 25}, "Wybierz...", 0);
    choose->activate = [field = form.file, forSaving](const EventParam &, const EventParam &,
                                                      PrzyciskZIkona &) {
        PathRequest request;
        request.kind = forSaving ? PathRequest::Kind::SaveFile : PathRequest::Kind::OpenFile;
        request.title = forSaving ? "Zapisz kopię bezpieczeństwa" : "Wybierz kopię bezpieczeństwa";
        request.proposed = text::trim(field->pobierzDana());
        request.filters = {forSaving ? "Kopie bezpieczeństwa (*.zip)" : "Kopie bezpieczeństwa (*.zip *.7z)",
                           "Wszystkie pliki (*)"};
        // Making the backup asks before replacing a file, also a typed one.
        request.confirmOverwrite = false;
        if (std::optional<std::string> chosen = gui().frontEnd().choosePath(request))
            field->ustawDana(*chosen);
    };
    auto *passwordLabel = make<Napis>(area, Point{10, 70}, "Hasło");
    form.password = make<PoleTekstowe>(area, Point{110, 70}, Size{200, 20}, 64);
    form.password->oNapis = passwordLabel;
    form.password->unReadable = true;

    auto *run =
        make<PrzyciskZIkona>(area, Point{kBackupFormWidth - 230, 10}, Size{110, 25}, actionCaption, 25);
    run->ustawSkrotKlawiszowy(keys::kF2);
    run->activate = [action = std::move(action)](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        action();
    };
    auto *stop = make<PrzyciskZIkona>(area, Point{kBackupFormWidth - 110, 10}, Size{100, 25}, "Anuluj", 24);
    // The window is no dialog (the main window stays usable), yet Esc leaves it as a dialog's would.
    stop->ustawSkrotKlawiszowy(keys::kEscape);
    stop->activate = [cancel = std::move(cancel)](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        cancel();
    };
    return form;
}

bool moveTreeInto(const std::string &from, const std::string &to)
{
    auto entries = os::listFolder(from);
    if (!entries)
        return false;
    if (!os::makeFolders(to))
        return false;
    bool complete = true;
    for (const os::DirEntry &entry : *entries) {
        const std::string source = from + "/" + entry.name;
        const std::string target = to + "/" + entry.name;
        if (entry.kind == os::EntryKind::Folder && os::folderExists(target))
            complete = moveTreeInto(source, target) && complete;
        else if (!os::exists(target))
            complete = os::renamePath(source, target).isOk() && complete;
    }
    return complete;
}

} // namespace zv
