// The SQL settings window of the options (Opcje:sql:edytuj): the connection
// to the SQL server as the program server's settings file holds it
// (platform/db/sql/SqlSettings.h). "Zapisz" writes the file, the password
// protected, and the program works with the new settings at once.
//
// Switching the server off, or to another server, database or company,
// first brings the table files of the data root up to date from the old
// place (changeSqlSettings); when that fails nothing changes.
#pragma once

#include "platform/ui/OknoModalne.h"

#include <memory>

namespace zv {

class OknoUstawienSQL : public OknoModalne {
public:
    static constexpr const char *kTytul = "Ustawienia SQL";
    OknoUstawienSQL();

    // Opens the window on screen; null when the front-end cannot.
    static std::shared_ptr<OknoUstawienSQL> otworz();

private:
    void zbuduj();
};

} // namespace zv
