// Public names of the file, folder, registry, launch and temporary-file
// helpers, for other libraries and macro texts.
#pragma once

namespace zv {

class PublicNames;

// Functions: COPYFILE, REMOVEDIR, GETFILESRECURSIVE, COUNTFILESINDIR,
// GETNEWESTDATEANDTIMEOFFILEINDIR, EXTENSION, ISEXTENSION, FILENAME,
// FILENAMEWITHOUTEXTENSION, PATH, NORMALIZEDIR, SAFEPATH, CURDIREX,
// GETTEMPFOLDER, GETTEMPFILENAME, QUERYREGISTRY, URUCHOM.
// Classes: PLIK (`wczytaj`; class method `zapiszPlik`) and
// KONTROLERPLIKOWTYMCZASOWYCH (class method `ilosc`).
void registerFilesPublicNames(PublicNames &names);

} // namespace zv
