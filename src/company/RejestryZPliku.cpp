#include "company/RejestryZPliku.h"

#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/services/IniText.h"

#include <cctype>

namespace zv {
namespace {

// The members of an answer that are not members of the register entry.
constexpr const char *kVatKeys[] = {"VatCzynny", "VatBlad", "ViesCzynny", "ViesBlad"};

std::string digitsOf(std::string_view nip)
{
    std::string digits;
    for (char c : nip) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
    }
    return digits;
}

bool isVatKey(std::string_view key)
{
    for (const char *vatKey : kVatKeys) {
        if (os::sameNameIgnoringCase(key, vatKey))
            return true;
    }
    return false;
}

class RegistersFile {
public:
    explicit RegistersFile(std::string path) : m_path(std::move(path)) {}

    // The section of a tax number, which names the number itself unless
    // it says NIP= otherwise; nothing when the file cannot be read.
    std::optional<IniText::Entries> entriesOf(const std::string &nip) const
    {
        Result<IniText> ini = IniText::read(m_path);
        if (!ini)
            return std::nullopt;
        const std::string wanted = digitsOf(nip);
        for (const std::string &name : ini->sectionNames()) {
            if (wanted.empty() || digitsOf(name) != wanted)
                continue;
            IniText::Entries entries = ini->section(name);
            if (!entries.empty() && !ini->has(name, "NIP"))
                entries.emplace_back("NIP", wanted);
            return entries;
        }
        return IniText::Entries{};
    }

private:
    std::string m_path;
};

std::string valueOf(const IniText::Entries &entries, std::string_view key)
{
    for (const auto &[name, value] : entries) {
        if (os::sameNameIgnoringCase(name, key))
            return value;
    }
    return {};
}

class RejestrFirmZPliku final : public RejestrFirm {
public:
    explicit RejestrFirmZPliku(std::shared_ptr<RegistersFile> file) : m_file(std::move(file)) {}

    Result<std::shared_ptr<WpisRejestru>> szukaj(const std::string &nip) override
    {
        std::optional<IniText::Entries> entries = m_file->entriesOf(nip);
        if (!entries)
            return Status::notSupported(kRejestrNiedostepny);
        auto entry = std::make_shared<WpisRejestru>();
        bool any = false;
        for (const auto &[name, value] : *entries) {
            if (isVatKey(name))
                continue;
            entry->set(name, Value(value));
            any = true;
        }
        if (!any)
            return Status::notFound("no entry for " + nip);
        return entry;
    }

private:
    std::shared_ptr<RegistersFile> m_file;
};

class RejestrStatusuZPliku final : public RejestrStatusuVat {
public:
    RejestrStatusuZPliku(std::shared_ptr<RegistersFile> file, std::string prefix)
        : m_file(std::move(file)), m_prefix(std::move(prefix))
    {}

    std::optional<OdpowiedzRejestru> pobierz(const std::string &nip, const std::string &) override
    {
        std::optional<IniText::Entries> entries = m_file->entriesOf(nip);
        if (!entries)
            return std::nullopt;
        OdpowiedzRejestru answer;
        answer.Blad = valueOf(*entries, m_prefix + "Blad");
        if (std::string active = valueOf(*entries, m_prefix + "Czynny"); !active.empty())
            answer.VatCzynny = active;
        return answer;
    }

private:
    std::shared_ptr<RegistersFile> m_file;
    std::string m_prefix;
};

} // namespace

std::optional<RejestryPubliczne> rejestryZPliku()
{
    std::optional<std::string> path = os::environmentVariable("ZV_REJESTRY");
    if (!path || path->empty())
        return std::nullopt;
    auto file = std::make_shared<RegistersFile>(*path);
    return RejestryPubliczne{std::make_shared<RejestrFirmZPliku>(file),
                             std::make_shared<RejestrStatusuZPliku>(file, "Vat"),
                             std::make_shared<RejestrStatusuZPliku>(file, "Vies")};
}

} // namespace zv
