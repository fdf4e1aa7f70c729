#include "company/RejestryPubliczne.h"

namespace zv {

const char *const kRejestrNiedostepny =
    "Rejestr publiczny jest niedostępny: program nie ma połączenia z usługą rejestrów. "
    "Wprowadź dane firmy ręcznie.";

namespace {

class NiedostepnyRejestrFirm final : public RejestrFirm {
public:
    Result<WpisRejestru> szukaj(const std::string &) override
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

} // namespace

RejestryPubliczne &rejestryPubliczne()
{
    static RejestryPubliczne registers = unavailable();
    return registers;
}

void resetRejestryPubliczne()
{
    rejestryPubliczne() = unavailable();
}

} // namespace zv
