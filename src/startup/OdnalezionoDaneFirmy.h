// The dialog "Odnaleziono dane firmy": a working copy of the company's data
// from an earlier run is still on this computer. The user takes the data
// from the server ("S"), works on the local copy ("L") or stops ("W", also
// when the window is closed). The office mode shows the company's name and
// the server archive's file count and date; the cloud variant shows
// neither.
#pragma once

#include "platform/ui/OknoModalne.h"

namespace zv {

struct DaneLokalneInfo {
    bool cloud = false;
    std::string company;    // office mode only
    int serverCount = -1;   // -1: not known (FTP source, cloud)
    std::string serverDate; // empty: not known
    int localCount = -1;
    std::string localDate;
    bool incomplete = false; // the working copy has no "Tabele" folder

    // The local side of the working copy `folder`: file count without the
    // index, lock and control files, newest file's date and time, and
    // whether "Tabele" is there.
    static DaneLokalneInfo ofWorkingCopy(const std::string &folder);
};

class OdnalezionoDaneFirmy : public OknoModalne {
public:
    explicit OdnalezionoDaneFirmy(DaneLokalneInfo info);
    std::string_view className() const override { return "ODNALEZIONODANEFIRMY"; }

    bool init() override;

    // Shows the dialog and waits; "S", "L", or "W" (stopped or closed).
    static std::string zapytaj(const DaneLokalneInfo &info);

    std::string cRezultat;

private:
    int height() const { return m_info.incomplete ? 270 : 230; }
    DaneLokalneInfo m_info;
    Widget *m_stop = nullptr;
};

} // namespace zv
