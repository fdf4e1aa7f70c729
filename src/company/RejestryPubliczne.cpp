#include "company/RejestryPubliczne.h"

#include "company/RejestryZPliku.h"
#include "platform/libs/core/fields/PoleNipu.h"
#include "platform/ui/Messages.h"

namespace zv {

const char *const kRejestrNiedostepny =
    "Rejestr publiczny jest niedostępny: program nie ma połączenia z usługą rejestrów. "
    "Wprowadź dane ręcznie.";

const ClassInfo &WpisRejestru::info()
{
    static const ClassInfo k = ClassBuilder<WpisRejestru>("WpisRejestru").build();
    return k;
}

namespace {

class NiedostepnyRejestrFirm final : public RejestrFirm {
public:
    Result<std::shared_ptr<WpisRejestru>> szukaj(const std::string &) override
    {
        return Status::notSupported(kRejestrNiedostepny);
    }
};

class NiedostepnyRejestrStatusu final : public RejestrStatusuVat {
public:
    std::optional<OdpowiedzRejestru> pobierz(const std::string &, const std::string &) override
    {
        return std::nullopt;
    }
};

RejestryPubliczne unavailable()
{
    return {std::make_shared<NiedostepnyRejestrFirm>(), std::make_shared<NiedostepnyRejestrStatusu>(),
            std::make_shared<NiedostepnyRejestrStatusu>()};
}

// The registers of the run's file, else the unavailable ones.
RejestryPubliczne ofTheRun()
{
    std::optional<RejestryPubliczne> file = rejestryZPliku();
    return file ? *file : unavailable();
}

} // namespace

RejestryPubliczne &rejestryPubliczne()
{
    static RejestryPubliczne registers = ofTheRun();
    return registers;
}

void resetRejestryPubliczne()
{
    rejestryPubliczne() = ofTheRun();
}

void zainstalujWyszukiwanieWRejestrach()
{
    // Every source a field names (and the default ones) is the business
    // register: it is the only register that gives whole entries.
    PoleNipu::rejestr = [](const std::string &nip, const std::string &, const std::vector<Value> &,
                           bool asked) -> ObjectRef {
        auto registers = rejestryPubliczne().regon;
        if (!registers)
            return nullptr;
        Result<std::shared_ptr<WpisRejestru>> found = registers->szukaj(nip);
        if (!found) {
            const bool notFound = found.status().kind() == Status::Kind::NotFound;
            // A register out of reach is told when the user asked, not at
            // every opening of a window that looks up on its own.
            if (notFound || asked)
                NIEPOWODZENIE(notFound ? "Nie znaleziono w rejestrze firmy o numerze NIP " + nip + "."
                                       : found.status().message());
            return nullptr;
        }
        return *found;
    };
}

} // namespace zv
