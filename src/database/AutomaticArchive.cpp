#include "database/AutomaticArchive.h"

#include "database/FileMasks.h"
#include "platform/db/Xbase.h"
#include "platform/db/sql/SqlManager.h"
#include "platform/libs/appframe/AppBackFile.h"
#include "platform/libs/appframe/SqlFailureBox.h"
#include "platform/libs/core/KatalogiProgramu.h"
#include "platform/libs/core/Network.h"
#include "platform/libs/customerhub/Portal.h"
#include "platform/os/Clock.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/MonthName.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/services/Archive.h"
#include "platform/services/Files.h"
#include "platform/ui/Messages.h"

#include <algorithm>
#include <cstdio>

namespace zv {
namespace {

constexpr const char *kFailure =
    "Wystąpił problem w trakcie tworzenia automatycznej kopii bezpieczeństwa. Kopia nie została utworzona.";

Value optionValue(const ObjectRef &options, std::string_view name)
{
    try {
        return options ? options->get(name) : Value();
    } catch (const std::exception &) {
        return {};
    }
}

std::string replaceAll(std::string text, const std::string &from, const std::string &to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string isoDate(const Date &d)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year(), d.month(), d.day());
    return text;
}

// "HH-MM-SS" of now, for a daily archive's name.
std::string timeStamp()
{
    std::string time = os::timestampText(os::processClock().localNow()).substr(11);
    std::replace(time.begin(), time.end(), ':', '-');
    return time;
}

std::string programName()
{
    return globals().exists("NazwaProgramu") ? globals().text("NazwaProgramu") : std::string();
}

// The security level's password; an archive is never made unprotected
// when a password is set but cannot be read here.
std::string archivePassword()
{
    const PoziomZabezpieczen &level = POZIOMZABEZPIECZEN();
    if (level.poziom != "ZIP")
        return {};
    if (level.hasloNieczytelne)
        throw RuntimeError("Hasło archiwum nie może zostać odczytane na tym komputerze.");
    return level.haslo;
}

class ArchiveCall {
public:
    ArchiveCall(bool forced, int mode, bool quiet)
        : m_forced(forced), m_mode(mode), m_quiet(quiet), m_options(ArchiveOptions::fromOptions())
    {}

    void run()
    {
        const std::string daily = KatalogiProgramu::archiwum("Dzienne");
        const std::string monthly = KatalogiProgramu::archiwum("Miesięczne");
        (void)os::makeFolders(daily);
        (void)os::makeFolders(monthly);
        const Date now = today();
        const std::vector<std::string> formats = archiveFormats(m_options.format);
        for (std::size_t i = 0; i < formats.size(); ++i) {
            const std::string &ext = formats[i];
            collectOldDaily(daily, ext, now);
            const std::string stamp = isoDate(now);
            const bool todayExists = !m_forced && hasFile(daily, stamp + "*." + ext);
            if (i == 0 && (m_forced || !todayExists) && m_options.dailyDays > 0)
                makeDaily(daily + stamp + "_" + timeStamp() + "." + ext);
            collectOldMonthly(monthly, ext, now);
            if (i == 0 && m_mode < 0)
                makeMonthEnd(monthly, ext, now);
        }
        for (const std::string &path : m_toDelete)
            (void)os::removeFile(path);
    }

private:
    static bool hasFile(const std::string &folder, const std::string &mask)
    {
        auto files = os::listFolder(folder, mask, os::ListFilter::Files);
        return files && !files->empty();
    }

    void collectOldDaily(const std::string &folder, const std::string &ext, const Date &now)
    {
        auto files = os::listFolder(folder, "*." + ext, os::ListFilter::Files);
        if (!files)
            return;
        for (const os::DirEntry &file : *files) {
            const std::optional<Date> made = dailyArchiveDate(file.name);
            if (made && now.daysSince(*made) > m_options.dailyDays)
                m_toDelete.push_back(folder + file.name);
        }
    }

    void collectOldMonthly(const std::string &folder, const std::string &ext, const Date &now)
    {
        auto files = os::listFolder(folder, "*." + ext, os::ListFilter::Files);
        if (!files)
            return;
        for (const os::DirEntry &file : *files) {
            const auto month = monthlyArchiveMonth(file.name.substr(0, file.name.size() - ext.size() - 1));
            if (month && (now.year() * 12 + now.month()) - (month->first * 12 + month->second) >
                             m_options.monthlyMonths)
                m_toDelete.push_back(folder + file.name);
        }
    }

    void refreshTablesOnce()
    {
        if (!m_refreshPending)
            return;
        m_refreshPending = false;
        if (const Value *manager = globals().find("oSqlManager"); manager && manager->isObject()) {
            if (auto sql = manager->objectAs<SqlManager>())
                tellSqlOutcome(sql->UpdateDBF(m_quiet));
        }
    }

    // Packs the data root with the descriptor; a failed or empty archive is
    // an error (and nothing old is deleted then).
    void pack(const std::string &archive, const std::string &description, bool daily)
    {
        refreshTablesOnce();
        const std::string root = globals().text("KatalogKorzenia");
        AppBackFile descriptor;
        descriptor.cOpis = description;
        descriptor.lDzienne = daily;
        Status why;
        if (descriptor.pack(archive, root + "*.*", archivePassword(), why, dbrun::lockFileMasks()) <= 0)
            throw RuntimeError("Nie można utworzyć archiwum " + archive +
                               (why ? std::string() : ": " + why.message()));
    }

    void makeDaily(const std::string &archive)
    {
        pack(archive, "Archiwum programu " + programName(), true);
        if (m_options.cloudCopy)
            copyToCloud(archive);
        registerWithPortal(archive);
    }

    void makeMonthEnd(const std::string &folder, const std::string &ext, const Date &now)
    {
        const Date previous = now.firstDayOfMonth().addDays(-1);
        char name[16];
        std::snprintf(name, sizeof name, "%04d-%02d", previous.year(), previous.month());
        const std::string archive = folder + name + "." + ext;
        if (os::exists(archive) || m_options.monthlyMonths <= 0)
            return;
        pack(archive,
             "Archiwum programu " + programName() + " na koniec miesiąca " +
                 text::lower(monthName(previous.month())) + " " + std::to_string(previous.year()),
             false);
    }

    void copyToCloud(const std::string &archive)
    {
        const Globals &g = globals();
        const std::string office =
            g.exists("gFirmaZrodlo") && !g.text("gFirmaZrodlo").empty() ? g.text("gFirma") : std::string();
        const std::string target = cloudCopyTarget(m_options.cloudCopyPath, office, today());
        (void)os::removeFile(target);
        if (os::exists(target)) {
            NIEPOWODZENIE("Nie można usunąć pliku archiwum w chmurze \"" + target +
                          "\". Sprawdź opcje archiwizacji.");
            return;
        }
        (void)COPYFILE(archive, target);
        if (!os::exists(target))
            NIEPOWODZENIE("Nie można utworzyć pliku archiwum w chmurze \"" + target +
                          "\". Sprawdź opcje archiwizacji.");
    }

    static void registerWithPortal(const std::string &archive)
    {
        PortalApi &portal = portalApi();
        std::string session;
        if (!portal.restart() || !portal.zaloguj(session))
            return;
        std::string email, phone;
        if (const Value *settings = globals().find("oUstawieniaFirmy"); settings && settings->isObject()) {
            email = optionValue(settings->asObject(), "ARCH_EMAIL").isText()
                        ? optionValue(settings->asObject(), "ARCH_EMAIL").asText()
                        : std::string();
            phone = optionValue(settings->asObject(), "ARCH_TEL").isText()
                        ? optionValue(settings->asObject(), "ARCH_TEL").asText()
                        : std::string();
        }
        (void)portal.AddBackupArchive(archive, email, phone);
        portal.Logout();
    }

    bool m_forced;
    int m_mode;
    bool m_quiet;
    ArchiveOptions m_options;
    bool m_refreshPending = true;
    std::vector<std::string> m_toDelete;
};

} // namespace

ArchiveOptions ArchiveOptions::fromOptions()
{
    ArchiveOptions o;
    const Value *opcje = globals().find("Opcje");
    const ObjectRef options = opcje && opcje->isObject() ? opcje->asObject() : nullptr;
    if (Value v = optionValue(options, "ArchiwumFormat"); v.isText() && !text::trim(v.asText()).empty())
        o.format = text::lower(text::trim(v.asText()));
    if (Value v = optionValue(options, "ArchiwumDzienne"); v.isNumber())
        o.dailyDays = static_cast<long>(v.asNumber().toInteger());
    if (Value v = optionValue(options, "ArchiwumMiesieczne"); v.isNumber())
        o.monthlyMonths = static_cast<long>(v.asNumber().toInteger());
    if (Value v = optionValue(options, "ArchiwumChmura"); v.isLogical())
        o.cloudCopy = v.asLogical();
    if (Value v = optionValue(options, "ArchiwumChmuraPlik"); v.isText())
        o.cloudCopyPath = text::trim(v.asText());
    return o;
}

std::vector<std::string> archiveFormats(const std::string &first)
{
    std::vector<std::string> formats{first};
    for (const char *format : {"zip", "7z"}) {
        if (std::find(formats.begin(), formats.end(), format) == formats.end())
            formats.push_back(format);
    }
    return formats;
}

std::optional<Date> dailyArchiveDate(const std::string &fileName)
{
    if (fileName.size() < 10)
        return std::nullopt;
    const auto number = [&fileName](std::size_t from, std::size_t length) -> int {
        int value = 0;
        for (std::size_t i = from; i < from + length; ++i) {
            if (fileName[i] < '0' || fileName[i] > '9')
                return -1;
            value = value * 10 + (fileName[i] - '0');
        }
        return value;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    if (year < 0 || month < 0 || day < 0 || !Date::isValid(year, month, day))
        return std::nullopt;
    return Date::fromYmd(year, month, day);
}

std::optional<std::pair<int, int>> monthlyArchiveMonth(const std::string &name)
{
    const auto dash = name.find('-');
    if (dash == std::string::npos)
        return std::nullopt;
    const auto leadingNumber = [](const std::string &text) {
        int value = 0;
        std::size_t i = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    const int year = leadingNumber(name.substr(0, dash));
    const int month = leadingNumber(name.substr(dash + 1));
    if (year == 0 || month == 0)
        return std::nullopt;
    return std::pair(year, month);
}

std::string cloudCopyTarget(const std::string &pattern, const std::string &officeCompany, const Date &today)
{
    std::string target =
        replaceAll(pattern, "%id%", officeCompany.empty() ? "Firma podstawowa" : officeCompany);
    return replaceAll(target, "%data%", isoDate(today));
}

void automatycznaArchiwizacja(bool lWymus, int nTryb, bool lQueit)
{
    PULAZBIOROW::zamknijWszystkie();
    ArchiveCall call(lWymus, nTryb, lQueit);
    if (Diagnostyka::instance()->wlaczona) {
        call.run();
        return;
    }
    try {
        call.run();
    } catch (const std::exception &error) {
        Diagnostyka::instance()->raportujBlad(error);
        NIEPOWODZENIE(kFailure);
        if (const Value *manager = globals().find("oSqlManager"); manager && manager->isObject()) {
            if (auto sql = manager->objectAs<SqlManager>()) {
                sql->forceSQL = false;
                sql->forceDBF = false;
            }
        }
    }
}

} // namespace zv
