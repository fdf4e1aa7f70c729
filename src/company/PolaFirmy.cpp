#include "company/PolaFirmy.h"

#include "company/RejestryPubliczne.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Messages.h"

#include <cctype>

namespace zv {
namespace {

std::string digitsOf(std::string_view s)
{
    std::string out;
    for (char c : s) {
        if (c >= '0' && c <= '9')
            out.push_back(c);
    }
    return out;
}

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

// ---- PoleNipu ----

PoleNipu::PoleNipu(Widget *parent, Point pos, Size size) : PoleTekstowe(parent, pos, size, 20) {}

void PoleNipu::ustawDana(std::string nip, std::string kod)
{
    m_kod = text::upper(text::trim(kod));
    PoleTekstowe::ustawDana(std::move(nip));
}

void PoleNipu::rejestrKontrahentow(std::function<void(const WpisRejestru &)> entry,
                                   std::vector<RejestrFirm *> sources)
{
    m_entry = std::move(entry);
    m_sources = std::move(sources);
}

bool PoleNipu::pobierzZRejestruKontrahentow()
{
    if (!m_entry)
        return false;
    std::vector<RejestrFirm *> sources = m_sources;
    if (sources.empty() && rejestryPubliczne().regon)
        sources.push_back(rejestryPubliczne().regon.get());
    const std::string nip = digitsOf(pobierzDana());
    if (nip.empty()) {
        NIEPOWODZENIE("Wprowadź NIP, który ma zostać wyszukany w rejestrze.");
        return false;
    }
    Status last = Status::notFound("Nie znaleziono firmy o numerze NIP " + nip + " w rejestrze.");
    for (RejestrFirm *source : sources) {
        if (!source)
            continue;
        Result<WpisRejestru> found = source->szukaj(nip);
        if (found) {
            auto entry = m_entry;
            entry(*found);
            return true;
        }
        last = found.status();
    }
    NIEPOWODZENIE(last.message());
    return false;
}

bool PoleNipu::userInput(const EventParam &value)
{
    if (!value.isText())
        return false;
    std::string typed = text::trim(value.toText());
    std::string before = pobierzDana();
    std::string beforeCode = m_kod;
    if (typed.size() > 2 && isAsciiLetter(typed[0]) && isAsciiLetter(typed[1])) {
        m_kod = text::upper(typed.substr(0, 2));
        typed = text::trim(typed.substr(2));
    }
    PoleTekstowe::ustawDana(typed);
    if ((pobierzDana() != before || m_kod != beforeCode) && bZmiana) {
        auto callback = bZmiana;
        callback();
    }
    return true;
}

// ---- PoleRegonu ----

PoleRegonu::PoleRegonu(Widget *parent, Point pos, Size size) : PoleTekstowe(parent, pos, size, 14) {}

bool PoleRegonu::poprawny(std::string_view regon)
{
    static constexpr int kWeights9[] = {8, 9, 2, 3, 4, 5, 6, 7};
    static constexpr int kWeights14[] = {2, 4, 8, 5, 0, 9, 7, 3, 6, 1, 2, 4, 8};
    const std::string trimmed = text::trim(regon);
    if (trimmed.size() != 9 && trimmed.size() != 14)
        return false;
    if (digitsOf(trimmed).size() != trimmed.size())
        return false;
    const int *weights = trimmed.size() == 9 ? kWeights9 : kWeights14;
    int sum = 0;
    for (std::size_t i = 0; i + 1 < trimmed.size(); ++i)
        sum += (trimmed[i] - '0') * weights[i];
    const int check = sum % 11 == 10 ? 0 : sum % 11;
    return check == trimmed.back() - '0';
}

bool PoleRegonu::waliduj(bool lKomunikat) const
{
    if (poprawny(pobierzDana()))
        return true;
    if (lKomunikat)
        NIEPOWODZENIE("Nieprawidłowy numer REGON: numer musi mieć 9 lub 14 cyfr i poprawną cyfrę kontrolną.");
    return false;
}

// ---- PoleKontaBankowego ----

PoleKontaBankowego::PoleKontaBankowego(Widget *parent, Point pos, Size size)
    : PoleTekstowe(parent, pos, size, 52)
{}

std::string PoleKontaBankowego::cKonto() const
{
    return text::trim(pobierzDana());
}

std::string PoleKontaBankowego::cWaluta() const
{
    const std::string account = cKonto();
    if (account.empty())
        return {};
    std::string digits = digitsOf(account);
    const bool polish = digits.size() == 26 && (account.rfind("PL", 0) == 0 || isdigit(account[0]));
    return polish ? "PLN" : std::string();
}

// ---- PoleMikrorachunku ----

PoleMikrorachunku::PoleMikrorachunku(Widget *parent, Point pos, Size size)
    : PoleTekstowe(parent, pos, size, 32)
{}

std::string PoleMikrorachunku::zNipu(const std::string &nip)
{
    const std::string digits = digitsOf(nip);
    if (digits.size() != 10)
        return {};
    // The tax offices' bank, then the tax-number account of the taxpayer.
    const std::string basic = "10101023" + std::string("000026") + digits;
    // Check digits of the Polish account number: mod 97 over the number, the
    // country ("PL" = 25 21) and 00.
    const std::string all = basic + "252100";
    int rest = 0;
    for (char c : all)
        rest = (rest * 10 + (c - '0')) % 97;
    const int check = 98 - rest;
    return (check < 10 ? "0" : "") + std::to_string(check) + basic;
}

void PoleMikrorachunku::ustawDana(const std::string &konto, const std::string &nip)
{
    PoleTekstowe::ustawDana(text::isBlank(konto) ? zNipu(nip) : konto);
}

// ---- PoleKodu ----

std::function<std::optional<std::string>(const std::string &)> PoleKodu::urzedy = [](const std::string &) {
    return std::optional<std::string>();
};

PoleKodu::PoleKodu(Widget *parent, Point pos, Size size) : PoleTekstowe(parent, pos, size, 10) {}

void PoleKodu::aktualizujUrzadSkarbowy(PoleTekstowe *urzad) const
{
    if (!urzad || !urzedy)
        return;
    if (auto office = urzedy(text::trim(pobierzDana())))
        urzad->ustawDana(*office);
}

} // namespace zv
