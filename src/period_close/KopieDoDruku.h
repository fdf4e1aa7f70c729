// Copies of the period's PDF files without their password, made for one
// print job only: the print service cannot open a protected file and would
// print nothing. They lie in a folder of their own inside the private
// temporary folder (only this user can read it) and go as soon as the job
// has been handed over, or with the private folder at exit at the latest.
#pragma once

#include "platform/libs/print/Druk.h"
#include "platform/os/Status.h"

#include <memory>
#include <string>
#include <vector>

namespace zv {

class KopieDoDruku {
public:
    // Copies of `pliki` opened with `haslo`; the failure names the file.
    static Result<std::unique_ptr<KopieDoDruku>> utworz(const std::vector<PlikDoDruku> &pliki,
                                                        const std::string &haslo);
    ~KopieDoDruku();
    KopieDoDruku(const KopieDoDruku &) = delete;
    KopieDoDruku &operator=(const KopieDoDruku &) = delete;

    const std::vector<PlikDoDruku> &pliki() const { return m_pliki; }

private:
    explicit KopieDoDruku(std::string folder) : m_folder(std::move(folder)) {}
    void usun();

    std::string m_folder;
    std::vector<PlikDoDruku> m_pliki;
};

} // namespace zv
