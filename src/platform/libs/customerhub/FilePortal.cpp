#include "platform/libs/customerhub/FilePortal.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/runtime/OneLine.h"
#include "platform/runtime/Text.h"
#include "platform/services/IniText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace zv {
namespace {

constexpr const char *kSettings = "Portal.ini";
constexpr const char *kSection = "Portal";
constexpr const char *kArchive = "Archiwum.zip";
constexpr const char *kReceived = "Odebrane";

// A name part made of letters, digits, '-' and '_' only.
std::string safeDetail(std::string_view detail)
{
    std::string out;
    for (char c : detail)
        out += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    return out;
}

std::string extensionOf(const std::string &file)
{
    const std::string name = os::baseName(file);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

// The number a received file's name starts with: four or more digits and
// '-'; 0 for any other name.
int numberOf(std::string_view name)
{
    std::size_t digits = 0;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits])))
        ++digits;
    if (digits < 4 || digits >= name.size() || name[digits] != '-' || digits > 9)
        return 0;
    return std::atoi(std::string(name.substr(0, digits)).c_str());
}

// When the folder last changed, or nothing when that cannot be told.
std::optional<os::TimePoint> folderStamp(const std::string &folder)
{
    Result<os::TimePoint> when = os::modificationTime(folder);
    return when ? std::optional<os::TimePoint>(*when) : std::nullopt;
}

std::string yearMonth(int year, int month)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d", year, month);
    return buffer;
}

} // namespace

FilePortal::FilePortal(std::string folder) : m_folder(std::move(folder)) {}

std::optional<std::string> FilePortal::folderOfTheRun()
{
    std::optional<std::string> folder = os::environmentVariable("ZV_PORTAL");
    if (!folder || folder->empty())
        return std::nullopt;
    return folder;
}

std::string FilePortal::setting(const std::string &key) const
{
    Result<IniText> ini = IniText::read(os::joinPath(m_folder, kSettings));
    return ini ? ini->get(kSection, key) : std::string();
}

bool FilePortal::refuses(std::string_view operation) const
{
    const std::string list = setting("Odmowa");
    std::size_t start = 0;
    while (start < list.size()) {
        const std::size_t end = list.find_first_of(",; ", start);
        const std::string word =
            list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!word.empty() && os::sameNameIgnoringCase(word, operation))
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

bool FilePortal::jestZalogowany()
{
    return os::sameNameIgnoringCase(setting("Zalogowany"), "tak");
}

std::string FilePortal::whyUnavailable()
{
    if (!os::folderExists(m_folder))
        return "Nie odnaleziono katalogu portalu klienta \"" + m_folder + "\".";
    return {};
}

bool FilePortal::zaloguj(std::string &session)
{
    if (!jestZalogowany() || refuses("zaloguj"))
        return false;
    session = "sesja";
    return true;
}

std::string FilePortal::receive(std::string_view operation, const std::string &detail,
                                const std::string *text, const std::string &file)
{
    if (refuses(operation))
        return {};
    const std::string folder = os::joinPath(m_folder, kReceived);
    if (!os::makeFolders(folder))
        return {};
    const int number = nextNumber(folder);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", number);
    const std::string stem = os::joinPath(folder, std::string(digits) + "-" + std::string(operation) +
                                                      (detail.empty() ? "" : "-" + safeDetail(detail)));
    if (!file.empty() && !os::copyFile(file, stem + extensionOf(file)))
        return {};
    if (text && !os::replaceFileAtomically(stem + ".txt", *text))
        return {};
    m_last = number;
    m_stamp = folderStamp(folder);
    return digits;
}

int FilePortal::nextNumber(const std::string &folder)
{
    // The folder as this portal left it: the numbers count on without
    // reading it. Changed by someone else (or not read yet): its highest
    // number, of names made of four or more digits and '-'.
    if (m_last < 0 || !m_stamp || folderStamp(folder) != m_stamp) {
        m_last = 0;
        if (auto entries = os::listFolder(folder, "*", os::ListFilter::Files)) {
            for (const os::DirEntry &entry : *entries)
                m_last = std::max(m_last, numberOf(entry.name));
        }
    }
    return m_last + 1;
}

bool FilePortal::companyArchiveCheckout(const std::string &localFile, std::string &status)
{
    Result<IniText> ini = IniText::read(os::joinPath(m_folder, kSettings));
    if (ini && ini->has(kSection, "Pobranie")) {
        status = ini->get(kSection, "Pobranie");
        return false;
    }
    const std::string archive = os::joinPath(m_folder, kArchive);
    if (!os::fileExists(archive)) {
        status = "notFound";
        return false;
    }
    if (!os::copyFile(archive, localFile)) {
        status = "unknown";
        return false;
    }
    return true;
}

std::string FilePortal::postBinaryData(const std::string &file)
{
    return receive("postBinaryData", {}, nullptr, file);
}

bool FilePortal::companyArchiveCheckin(const std::string &id, bool final)
{
    const std::string uploaded =
        os::joinPath(os::joinPath(m_folder, kReceived), safeDetail(id) + "-postBinaryData.zip");
    if (id.empty() || !os::fileExists(uploaded))
        return false;
    const std::string record = "id=" + id + "\r\nfinal=" + (final ? "tak" : "nie") + "\r\n";
    if (receive("companyArchiveCheckin", {}, &record).empty())
        return false;
    return !final || os::copyFile(uploaded, os::joinPath(m_folder, kArchive)).isOk();
}

bool FilePortal::AddBackupArchive(const std::string &archive, const std::string &email,
                                  const std::string &phone)
{
    const std::string contact =
        "EMAIL=" + text::oneLine(email) + "\r\nTELEFON=" + text::oneLine(phone) + "\r\n";
    return !receive("AddBackupArchive", {}, &contact, archive).empty();
}

bool FilePortal::PatchCompanySetting(int year, const std::string &text)
{
    return !receive("PatchCompanySetting", std::to_string(year), &text).empty();
}

std::string FilePortal::GetLedgerAccounts(int year)
{
    Result<std::string> accounts =
        os::readWholeFile(os::joinPath(m_folder, "KontaKsiegowe-" + std::to_string(year) + ".txt"));
    return accounts ? *accounts : std::string();
}

bool FilePortal::AddLedgerAccount(int year, const std::string &text)
{
    return !receive("AddLedgerAccount", std::to_string(year), &text).empty();
}

bool FilePortal::PatchLedgerAccount(int year, const std::string &id, const std::string &text)
{
    return !receive("PatchLedgerAccount", std::to_string(year) + "-" + text::trim(id), &text).empty();
}

bool FilePortal::DeleteLedgerAccount(int year, const std::string &id)
{
    const std::string none;
    return !receive("DeleteLedgerAccount", std::to_string(year) + "-" + text::trim(id), &none).empty();
}

bool FilePortal::PatchLedgerEntry(const std::string &uid, const std::string &text)
{
    // Identifiers come as the tables store them, padded with blanks.
    return !receive("PatchLedgerEntry", text::trim(uid), &text).empty();
}

bool FilePortal::DeleteLedgerResults(int year, int month)
{
    const std::string none;
    return !receive("DeleteLedgerResults", yearMonth(year, month), &none).empty();
}

bool FilePortal::PostLedgerResult(int year, int month, const std::string &name,
                                  const std::string &description, const std::string &code,
                                  const std::string &subCode, const Value &amount, const Value &file)
{
    const std::string path = file.isText() ? text::trim(file.asText()) : std::string();
    const std::string fields =
        "NAZWA=" + text::oneLine(name) + "\r\nOPIS=" + text::oneLine(description) +
        "\r\nKOD=" + text::oneLine(code) + "\r\nPODKOD=" + text::oneLine(subCode) +
        "\r\nKWOTA=" + (amount.isNumber() ? amount.asNumber().toString() : std::string()) +
        "\r\nPLIK=" + (path.empty() ? std::string() : os::baseName(path)) + "\r\n";
    return !receive("PostLedgerResult", yearMonth(year, month), &fields, path).empty();
}

bool FilePortal::PatchNaturalPerson(int year, const std::string &text)
{
    return !receive("PatchNaturalPerson", std::to_string(year), &text).empty();
}

bool FilePortal::PatchNaturalPersonSocialInsurance(int year, const std::string &text)
{
    return !receive("PatchNaturalPersonSocialInsurance", std::to_string(year), &text).empty();
}

} // namespace zv
