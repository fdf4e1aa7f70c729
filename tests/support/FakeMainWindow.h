// Stands for the main window in tests of the windows and functions that ask
// it to refresh: counts the refreshes of its labels and of its notes preview.
#pragma once

#include "platform/runtime/Object.h"
#include "platform/runtime/Value.h"

namespace zv::testing {

class FakeMainWindow : public Object {
public:
    static const ClassInfo &info()
    {
        static const ClassInfo k = ClassBuilder<FakeMainWindow>("Okno")
                                       .method("Aktualizuj", &FakeMainWindow::Aktualizuj)
                                       .method("ustawNotatki", &FakeMainWindow::ustawNotatki)
                                       .method("IloscOkien", &FakeMainWindow::IloscOkien)
                                       .method("ZamknijOkna", &FakeMainWindow::ZamknijOkna)
                                       .build();
        return k;
    }
    const ClassInfo &classInfo() const override { return info(); }

    Value Aktualizuj()
    {
        ++odswiezenia;
        return {};
    }
    Value ustawNotatki()
    {
        ++odswiezeniaNotatek;
        return {};
    }

    Value IloscOkien() { return Value(otwarteOkna); }
    Value ZamknijOkna()
    {
        otwarteOkna = 0;
        ++zamkniecia;
        return {};
    }

    int otwarteOkna = 0;        // IloscOkien
    int zamkniecia = 0;         // ZamknijOkna
    int odswiezenia = 0;        // Aktualizuj
    int odswiezeniaNotatek = 0; // ustawNotatki
};

} // namespace zv::testing
