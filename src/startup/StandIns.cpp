#include "startup/StandIns.h"

#include "platform/libs/appframe/AppQuit.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/LayoutManager.h"
#include "platform/ui/OknoEdycjiOpcji.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "startup/StartHooks.h"

namespace zv {

MainWindowStandIn::MainWindowStandIn(std::string title) : Window(Size{800, 600}, std::move(title)) {}

void MainWindowStandIn::closeRequested()
{
    gui().post(ev::kUserQuit, {}, {}, id());
}

namespace {

class FirstStartStandIn : public Window {
public:
    FirstStartStandIn() : Window(Size{500, 300}, "Pierwszy start") { modal = true; }

    bool init() override
    {
        Widget *area = drawingArea();
        auto choose = [this](int result) {
            return [this, result](const EventParam &, const EventParam &, PrzyciskZIkona &) {
                dialogResult = result;
                destroy();
            };
        };
        make<PrzyciskZIkona>(area, Point{10, 10}, Size{112, 25}, "Nowa firma", 6)->activate = choose(1);
        make<PrzyciskZIkona>(area, Point{132, 10}, Size{113, 25}, "   Mam archiwum", 48)->activate =
            choose(2);
        make<PrzyciskZIkona>(area, Point{377, 10}, Size{113, 25}, "Zamknij", 24)->activate = choose(3);
        return true;
    }

    int dialogResult = 3;

protected:
    void closeRequested() override
    {
        dialogResult = 3;
        destroy();
    }
};

} // namespace

int firstStartStandIn()
{
    auto dialog = gui().open<FirstStartStandIn>();
    if (!dialog)
        APPQUIT(1);
    dialog->show();
    EVENTLOOP(*dialog);
    if (dialog->dialogResult == 3)
        APPQUIT(1);
    return dialog->dialogResult;
}

void completeHooks(StartHooks &hooks)
{
    if (!hooks.newMainWindow) {
        hooks.newMainWindow = [](const std::string &) {
            return gui().open<MainWindowStandIn>(globals().text("NazwaProgramu"));
        };
    }
    if (!hooks.createMainWindow)
        hooks.createMainWindow = [](Window &w) { w.create(); };
    if (!hooks.showMainWindow)
        hooks.showMainWindow = [](Window &w) { w.show(); };
    if (!hooks.databaseRun)
        hooks.databaseRun = [](bool) {};
    if (!hooks.exitDatabaseRun)
        hooks.exitDatabaseRun = [] {};
    if (!hooks.firstStart)
        hooks.firstStart = firstStartStandIn;
    if (!hooks.cloudFirstStart)
        hooks.cloudFirstStart = hooks.firstStart;
    if (!hooks.restoreBackup)
        hooks.restoreBackup = [] {};
    if (!hooks.createYear)
        hooks.createYear = [](int, std::shared_ptr<Window> &) { return false; };
    if (!hooks.companyEditor)
        hooks.companyEditor = [] { return std::shared_ptr<Window>(); };
    if (!hooks.partnerEditor)
        hooks.partnerEditor = [](const std::string &) { return std::shared_ptr<Window>(); };
}

double systemScale()
{
    return DpiScale::SystemScale();
}

double programScalePercent()
{
    return DpiScale::Scale(100);
}

void openOptionsEditor(const std::string &page)
{
    OknoEdycjiOpcji::Stworz(page);
}

} // namespace zv
