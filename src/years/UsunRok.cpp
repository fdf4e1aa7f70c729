#include "years/UsunRok.h"

#include "platform/db/SekcjaSieciowa.h"
#include "platform/db/Xbase.h"
#include "platform/libs/appframe/Aplikacja.h"
#include "platform/libs/appframe/AppQuit.h"
#include "platform/libs/basics/DaneRoczne.h"
#include "platform/libs/basics/YearInCreation.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Process.h"
#include "platform/runtime/Session.h"
#include "platform/services/Files.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Kreator.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "years/NowyRok.h"
#include "years/OknaRoku.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zv {
namespace {

// Ends this run (its exit procedure included) and then starts the program
// again with the switches this run was started with.
void restart()
{
    const std::string program = globals().text("KatalogProgramu");
    std::vector<std::string> tokens;
    if (auto app = globals().exists("oApp") ? globals().objectAs<Aplikacja>("oApp") : nullptr)
        tokens = app->aParametry;
    if (!program.empty())
        startAfterQuit([program, tokens] { return gui().frontEnd().startAgain(program + "/zv", tokens); });
    APPQUIT(0);
}

} // namespace

UsunRok::UsunRok() : Rok(globals().integer("RokKsiegowy")) {}

const ClassInfo &UsunRok::info()
{
    static const ClassInfo k = ClassBuilder<UsunRok>("UsunRok")
                                   .member("Rok", &UsunRok::Rok)
                                   .method("kreator", &UsunRok::kreator)
                                   .build();
    return k;
}

bool UsunRok::kreator()
{
    return prowadzKreator(m_wizard, m_zamkniety, kPytanie, "Kreator usuwania roku", "Usuń rok...",
                          [this] { start(); });
}

void UsunRok::start()
{
    auto wizard = m_wizard.lock();
    if (!wizard)
        return;
    KrokKreatora &krok = wizard->oKrok;
    krok.ustawID("Start");
    krok.ustawObecny([this] { start(); });
    krok.dodajLinie("Ten kreator umożliwi Ci usunięcie danych roku księgowego.");
    krok.dodajLinie("Niektóre dane, które nie są przypisane do roku mogą nie zostać usunięte.");
    krok.dodajLinie("Jeżeli będziesz gotowy, po prostu naciśnij przycisk Dalej.");
    krok.utworz();
    krok.ustawDalej([this] { potwierdz(); });
}

void UsunRok::potwierdz()
{
    auto wizard = m_wizard.lock();
    if (!wizard)
        return;
    KrokKreatora &krok = wizard->oKrok;
    krok.ustawID("Potwierdz");
    krok.ustawObecny([this] { potwierdz(); });
    auto *box = make<PoleZaznaczenia>(wizard->drawingArea(), Point{10, 340},
                                      "Chcę usunąć rok " + std::to_string(Rok));
    box->create();
    box->setFocus();
    krok.dodajElement(box);
    krok.dodajPole(box);
    krok.utworz();
    krok.ustawDalej([this] { koniec(); });
}

void UsunRok::koniec()
{
    auto wizard = m_wizard.lock();
    if (!wizard)
        return;
    const Value ticked = wizard->dozor("Potwierdz");
    KrokKreatora &krok = wizard->oKrok;
    krok.ustawID("Koniec");
    krok.ustawObecny([this] { koniec(); });
    auto close = [this] {
        // The wizard stays alive until its loop has returned.
        m_zamkniety = m_wizard.lock();
        if (m_zamkniety)
            m_zamkniety->destroy();
    };
    if (!(ticked.isLogical() && ticked.asLogical())) {
        krok.ustawKoniec();
        krok.ustawDalej(close);
        krok.dodajLinie("Dane nie zostaną usunięte.");
        krok.utworz();
        return;
    }
    krok.dodajLinie("Kreator zakończył zbieranie danych i jest gotowy do usunięcia danych roku " +
                    std::to_string(Rok));
    krok.utworz();
    krok.ustawDalej([this, close] {
        close();
        (void)usun();
    });
}

bool UsunRok::usun()
{
    // Only a year's own folder goes: four digits, directly in the data root.
    const std::string root = globals().text("KatalogKorzenia");
    const std::string folder = root + std::to_string(Rok);
    std::error_code error;
    const bool link = std::filesystem::is_symlink(folder, error);
    if (Rok < 1000 || Rok > 9999 || root.empty() || link || !os::folderExists(folder)) {
        NIEPOWODZENIE("Nie można usunąć danych roku " + std::to_string(Rok) + ".");
        return false;
    }
    const std::string digits = std::to_string(Rok);
    // Held to the end of this block: left before the restart.
    {
        Sekcja section(NowyRok::kSekcja);
        if (!section.held()) {
            // Another user is creating or deleting a year, or the sections file
            // cannot be used at all (the system's reason told).
            NIEPOWODZENIE(section.status().kind() == Status::Kind::Busy
                              ? "Inny użytkownik zmienia teraz rok księgowy. Spróbuj ponownie później."
                              : "Nie można usunąć danych roku " + digits + ": " + section.status().message());
            return false;
        }
        // Every other workstation working in the year holds its lock.
        if (Status taken = RokWPracy::zajmijDoUsuniecia(static_cast<int>(Rok)); !taken) {
            NIEPOWODZENIE(
                taken.kind() == Status::Kind::Busy
                    ? "Inny użytkownik pracuje teraz w roku " + digits +
                          ". Rok można usunąć, gdy wszyscy inni użytkownicy zmienią rok księgowy lub "
                          "zakończą pracę z programem."
                    : "Nie można usunąć danych roku " + digits + ": " + taken.message());
            return false;
        }
        PULAZBIOROW::zamknijWszystkie();
        // The folder leaves the years in one step; what a removal cut short
        // leaves under the marked name goes at the next start.
        const std::string marked = yearInRemovalFolder(root, static_cast<int>(Rok));
        if (os::exists(marked) && !REMOVEDIR(marked)) {
            RokWPracy::zwolnij();
            NIEPOWODZENIE("Nie można usunąć danych roku " + digits + ": nie można usunąć folderu " + marked +
                          " pozostałego po wcześniejszym usuwaniu roku.");
            return false;
        }
        if (Status renamed = os::renamePath(folder, marked); !renamed) {
            RokWPracy::zwolnij();
            NIEPOWODZENIE("Nie można usunąć danych roku " + digits + ": " + renamed.message());
            return false;
        }
        // The new name reaches the disk before a file goes: a power cut
        // must not bring the year back under its own name half deleted.
        // Unsynced, the year stays whole under the marked name, and the
        // next start (which syncs it first) removes it.
        if (Status synced = os::syncFolder(root); !synced) {
            NIEPOWODZENIE("Rok " + digits +
                          " został usunięty, ale jego plików nie skasowano, bo zmiany nie "
                          "udało się utrwalić na dysku (" +
                          synced.message() + "). Zostaną usunięte przy następnym uruchomieniu programu.");
        } else if (!REMOVEDIR(marked))
            NIEPOWODZENIE("Rok " + digits +
                          " został usunięty, ale nie wszystkie jego pliki udało się skasować. Zostaną "
                          "usunięte przy następnym uruchomieniu programu.");
        // The program started again works in a year this process no longer holds.
        RokWPracy::letGo();
    }
    restart();
    return true;
}

} // namespace zv
