// A client portal kept in a folder, for runs that set it with ZV_PORTAL
// (tests, demonstrations): the folder says whether the user is logged in
// and what a check-out answers, holds the company's archive, and receives
// everything the program sends, one numbered file per call.
//
//   Portal.ini     [Portal]
//                  Zalogowany=tak        the user is logged in (else not)
//                  Pobranie=locked       the status word a check-out answers;
//                                        without the key the archive is handed
//                                        out ("notFound" when there is none);
//                                        Pobranie="" answers an empty status
//                  Odmowa=PostLedgerResult, companyArchiveCheckin
//                                        operations the portal refuses
//   Archiwum.zip   the company's archive; a final check-in replaces it with
//                  the archive uploaded
//   Odebrane/      what arrived, one number a call, in order (four digits
//                  or more: 9999 is followed by 10000):
//                  "0001-postBinaryData.zip" an upload (its identifier is
//                  "0001"), "0002-companyArchiveCheckin.txt" holding
//                  "id=0001" and "final=tak", "0003-PatchCompanySetting-2026.txt"
//                  holding the synchronisation text, "0004-PostLedgerResult-
//                  2026-05.txt" with the result's fields beside the file sent
//                  ("0004-PostLedgerResult-2026-05.pdf"), ...
//
// The settings are read at every call, so a test may change them between
// runs. A refused operation and a file that cannot be written answer as a
// portal that did not accept.
#pragma once

#include "platform/libs/customerhub/Portal.h"

#include <chrono>
#include <optional>

namespace zv {

class FilePortal : public PortalApi {
public:
    explicit FilePortal(std::string folder);

    // The folder ZV_PORTAL names; nothing when the variable is not set.
    static std::optional<std::string> folderOfTheRun();

    bool jestZalogowany() override;
    std::string whyUnavailable() override;
    bool companyArchiveCheckout(const std::string &localFile, std::string &status) override;
    std::string postBinaryData(const std::string &file) override;
    bool companyArchiveCheckin(const std::string &id, bool final) override;

    bool restart() override { return true; }
    bool zaloguj(std::string &session) override;
    bool AddBackupArchive(const std::string &archive, const std::string &email,
                          const std::string &phone) override;
    void Logout() override {}

    bool PatchCompanySetting(int year, const std::string &text) override;
    std::string GetLedgerAccounts(int year) override;
    bool AddLedgerAccount(int year, const std::string &text) override;
    bool PatchLedgerAccount(int year, const std::string &id, const std::string &text) override;
    bool DeleteLedgerAccount(int year, const std::string &id) override;
    bool PatchLedgerEntry(const std::string &uid, const std::string &text) override;
    bool DeleteLedgerResults(int year, int month) override;
    bool PostLedgerResult(int year, int month, const std::string &name, const std::string &description,
                          const std::string &code, const std::string &subCode, const Value &amount,
                          const Value &file) override;
    bool PatchNaturalPerson(int year, const std::string &text) override;
    bool PatchNaturalPersonSocialInsurance(int year, const std::string &text) override;

    const std::string &folder() const { return m_folder; }

private:
    std::string setting(const std::string &key) const;
    bool refuses(std::string_view operation) const;
    // Records one call as "<number>-<operation>[-<detail>]": `text` in a
    // ".txt" file, a copy of `file` under its own extension. The number,
    // or "" when the operation is refused or nothing could be written.
    std::string receive(std::string_view operation, const std::string &detail, const std::string *text,
                        const std::string &file = {});

    // The number of the next call: one more than the highest received.
    int nextNumber(const std::string &folder);

    std::string m_folder;
    int m_last = -1; // the number of the last call; -1: not known yet
    std::optional<std::chrono::system_clock::time_point>
        m_stamp; // the received folder's time after that call
};

} // namespace zv
