#include "startup/OdnalezionoDaneFirmy.h"

#include "platform/os/FileSystem.h"
#include "platform/services/Files.h"
#include "platform/ui/Gui.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PrzyciskZIkona.h"

namespace zv {
namespace {

constexpr int kWidth = 550;

std::string dateAndTime(const NewestFileTime &newest)
{
    return newest.date.isEmpty() ? std::string() : newest.date.format() + " " + newest.time;
}

} // namespace

DaneLokalneInfo DaneLokalneInfo::ofWorkingCopy(const std::string &folder)
{
    DaneLokalneInfo info;
    info.localCount = COUNTFILESINDIR(folder, {"*.ntx", "*.cdx", "*.lck", "Kontrola.dbf"});
    info.localDate = dateAndTime(GETNEWESTDATEANDTIMEOFFILEINDIR(folder));
    info.incomplete = !os::folderExists(folder + "/Tabele");
    return info;
}

OdnalezionoDaneFirmy::OdnalezionoDaneFirmy(DaneLokalneInfo info)
    : OknoModalne(Size{kWidth, info.incomplete ? 270 : 230}, "Odnaleziono dane firmy"),
      m_info(std::move(info))
{}

bool OdnalezionoDaneFirmy::init()
{
    const int h = height();
    const auto row = [this, h](int x, int below, const std::string &text) {
        make<Napis>(drawingArea(), Point{x, h - below}, text);
    };
    if (m_info.cloud) {
        row(50, 25, "Na lokalnym komputerze odnaleziono dane,");
        row(50, 45, "które nie zostały przesłane na serwer.");
    } else {
        row(50, 25, "Na lokalnym komputerze odnaleziono dane firmy \"" + m_info.company + "\",");
        row(50, 45, "które nie zostały przesłane na serwer. ");
    }
    row(50, 65, "Mogło tak się stać jeżeli program nie został prawidłowo zamknięty,");
    row(50, 85, "lub wystąpił problem w trakcie przesyłania danych na serwer.");

    const auto column = [&row](int x, int count, const std::string &date) {
        if (count >= 0)
            row(x, 155, "Liczba plików: " + std::to_string(count));
        if (!date.empty())
            row(x, 175, "Dane z: " + date);
    };
    row(10, 115, "Wgraj dane z serwera");
    row(10, 135, "nadpisując dane lokalne");
    if (!m_info.cloud)
        column(10, m_info.serverCount, m_info.serverDate);
    row(190, 115, "Pracuj na danych lokalnych");
    row(190, 135, "i zignoruj dane z serwera");
    column(190, m_info.localCount, m_info.localDate);
    if (m_info.incomplete) {
        row(190, 195, "Dane lokalne najprawdopodobniej");
        row(190, 215, "są niekompletne");
    }
    row(370, 115, "Jeśli nie jesteś pewien");
    row(370, 135, "skontaktuj się z administratorem");
    row(370, 155, "lub pomocą techniczną");

    const auto choose = [this](const char *result) {
        return [this, result](const EventParam &, const EventParam &, PrzyciskZIkona &) {
            cRezultat = result;
            destroy();
        };
    };
    auto *server = make<ProstyPrzycisk>(drawingArea(), Point{10, 10}, Size{170, 35}, "Dane z serwera");
    server->ustawSkrotKlawiszowy(keys::kF2);
    server->activate = choose("S");
    auto *local = make<ProstyPrzycisk>(drawingArea(), Point{190, 10}, Size{170, 35}, "Dane lokalne");
    local->ustawSkrotKlawiszowy(keys::kF5);
    local->activate = choose("L");
    auto *stop = make<PrzyciskZIkona>(drawingArea(), Point{370, 10}, Size{170, 35}, "Przerwij", 24);
    stop->activate = choose("W");
    m_stop = stop;
    return true;
}

std::string OdnalezionoDaneFirmy::zapytaj(const DaneLokalneInfo &info)
{
    auto dialog = gui().open<OdnalezionoDaneFirmy>(info);
    if (!dialog)
        return {};
    dialog->show();
    if (dialog->m_stop)
        dialog->m_stop->setFocus();
    EVENTLOOP(*dialog);
    return dialog->cRezultat;
}

} // namespace zv
