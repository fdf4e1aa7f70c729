// The company summary an accounting office keeps for each client company
// it works on: names, tax number and the years with data, read from the
// company's data folder (or the SQL server) and written for the office program as
// <office folder>/Informacje/<company>.xml.
#pragma once

#include "platform/os/Status.h"

#include <string>
#include <vector>

namespace zv {

class FirmaWBiurzeInfo {
public:
    // FIRMAWBIURZEINFO():new(cSource): the summary of the company taken
    // from this office source.
    explicit FirmaWBiurzeInfo(std::string source);

    // Reads the company from the current data root: the company record of
    // the newest year with data, from the SQL server when it keeps the
    // company table.
    Status przeczytajZKatalogu();
    // Writes the summary (atomically) for the office program.
    Status zapisz() const;

    // Where zapisz() writes.
    std::string filePath() const;

    std::string zrodlo;
    std::string nazwa;    // last component of the working folder (gFirma)
    std::string nazwaSkr; // short name from the company record
    std::string nazwaPelna;
    std::string nip;
    std::vector<int> lata; // years with data, oldest first
};

} // namespace zv
