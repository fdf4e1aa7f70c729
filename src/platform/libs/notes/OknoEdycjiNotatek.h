// The company notes editor: `OknoEdycjiNotatek():new()` opens a window with
// the notes kept in "Notatki.txt" in the data root (KatalogKorzenia). Saving
// replaces the file whole and has the main window (GOkno) show the new
// notes in its preview.
#pragma once

#include "platform/os/Status.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/PublicNames.h"

#include <memory>
#include <optional>
#include <string>

namespace zv {

class OknoModalne;
class PoleOpisu;

// The notes file's full path; empty when there is no data root.
std::string sciezkaNotatek();
// The notes; an empty text when the file does not exist yet. An error
// naming the file when there is no data root, the file cannot be read, or
// it holds no text (control bytes, or bytes that are no UTF-8): such a file
// is never shown nor written over.
Result<std::string> wczytajNotatki();
// Replaces the notes file so that a failure leaves the old notes intact,
// then refreshes the main window's preview.
Status zapiszNotatki(const std::string &notes);

class OknoEdycjiNotatek : public Object {
public:
    explicit OknoEdycjiNotatek(const Args &args = {});
    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }

    // Saves what the field holds and closes the window; on a failure the
    // user is told and the window stays open with the text.
    bool zapisz();
    void zamknij();

    // Notes written on this computer while no company data root was at
    // hand stay in the program folder's "Notatki.txt"; an office company
    // just unpacked takes them over when it has no notes of its own. The
    // company's notes are never replaced. True when they were moved.
    static bool przeniesLokalnyPlikNotatek();

    // The window's own state: its buttons keep it, so the window works on
    // after the object that opened it is gone.
    struct Stan {
        std::weak_ptr<OknoModalne> okno;
        PoleOpisu *pole = nullptr;
        std::string wczytane; // the notes as the window opened on them
        bool zapisz();
        void zamknij();
        // Anuluj, Esc or the close box: typed notes go only when the user
        // lets them.
        void anuluj();
    };

private:
    std::shared_ptr<Stan> m_stan = std::make_shared<Stan>();
};

void registerNotesPublicNames(PublicNames &names);

} // namespace zv
