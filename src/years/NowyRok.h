// Creation of an accounting year in its first form: the year folder, its
// tables (carried over from the previous year, or empty), the database run
// for the new year, the options saved and the company editor opened.
#pragma once

#include "platform/runtime/Object.h"

#include <functional>
#include <memory>

namespace zv {

class Window;

class NowyRok : public Object {
public:
    // The year after the working one.
    NowyRok();

    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }

    // The year utworz() creates; callers may set it first.
    long Rok = 0;
    // The company editor a successful utworz() opened.
    std::shared_ptr<Window> oOkno;

    // Creates the year `Rok` in the current data root: true on success;
    // false, with the reason shown, when the year exists or cannot be made.
    // Afterwards RokKsiegowy, MiesiacKsiegowy and KatalogDanych point at
    // the created year.
    bool utworz();

    // The database run for the new year, and the company editor with its
    // title and mode (0 a new company, -2 a new year). Set by the program.
    static std::function<void(int year)> databaseRun;
    static std::function<std::shared_ptr<Window>(const std::string &title, int mode)> companyEditor;
};

} // namespace zv
