// The first-start dialog on a data root without data: 1 create a new
// company, 2 restore a backup; closing it ends the program with exit code 1.
#pragma once

#include "shell/OknoKreatora.h"

namespace zv {

class PierwszyStart : public OknoKreatoraModalne {
public:
    std::string_view className() const override { return "PIERWSZYSTART"; }

    // 1 new company, 2 restore from a backup, 3 closed.
    int dialogResult = 3;

    bool init() override;
    // Shows the dialog and waits for it; returns 1 or 2. Closing it ends the
    // program with exit code 1.
    int showDialog();
    // Closes with result 3.
    void zamknij() override;

protected:
    void content() override;

private:
    // "Nowa firma": the focus starts on it, so Enter makes a new company.
    Widget *m_nowaFirma = nullptr;
};

// The same choice when the cloud archive holds no company yet.
class ArchiwumWChmurzePierwszyStart : public PierwszyStart {
public:
    std::string_view className() const override { return "ARCHIWUMWCHMURZEPIERWSZYSTART"; }
};

} // namespace zv
