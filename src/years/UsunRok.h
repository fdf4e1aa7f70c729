// Deletion of the working accounting year: a three-step wizard whose last
// step needs a ticked confirmation, then the year's folder is removed and
// the program starts again.
#pragma once

#include "platform/runtime/Object.h"

#include <memory>

namespace zv {

class Kreator;

class UsunRok : public Object {
public:
    // The year to delete: the working year now.
    UsunRok();

    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }

    long Rok = 0;

    // Shows the wizard and waits until it is gone; false when the user keeps
    // the other windows open.
    bool kreator();
    void start();
    void potwierdz();
    void koniec();
    // Removes the year's folder and restarts the program. False, with the
    // reason shown, when the year cannot be deleted.
    bool usun();

    std::shared_ptr<zv::Kreator> oKreator() const { return m_wizard.lock(); }

    static constexpr const char *kPytanie =
        "Przed usunięciem danych roku księgowego należy zamknąć wszystkie "
        "okna. Czy chcesz to zrobić teraz?";

private:
    std::weak_ptr<zv::Kreator> m_wizard;
    std::shared_ptr<zv::Kreator> m_zamkniety;
};

} // namespace zv
