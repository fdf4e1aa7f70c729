// The global variables the start creates, with their initial values, and the
// three functions that create them and resolve the folders.
#pragma once

#include "startup/Folders.h"

#include <string>

namespace zv {

class Globals;

// The product's display name: Zelvora "Vintrel".
inline constexpr const char *kNazwaProgramu = "Zelvora \"Vintrel\"";

// The run-flag variables INICJALIZACJA creates first, in order.
void declareRunFlags(Globals &g);

// DEFINICJE: creates the variables of the catalogue in order and resolves
// the folders once, right after the folder variables were declared.
void DEFINICJE();
// ODSWIEZSCIEZKI: recomputes the office folder, the data root, the core
// folder and the year folder for the mode, keeping the working year, and
// creates the office folder when it is missing.
void ODSWIEZSCIEZKI();
// REJESTRUJ: when the program is not in the folder it was started from,
// moves to the installation folder the registry names.
void REJESTRUJ();

// The folder variables as one value, and back.
Folders foldersFromGlobals(const Globals &g);
void storeFolders(Globals &g, const Folders &f);

// Sets RokKsiegowy and KatalogDanych (data root + the year's digits).
void setWorkingYear(Globals &g, int year);

} // namespace zv
