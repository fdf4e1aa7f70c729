#include "platform/libs/core/fields/PoleNipu.h"

#include "platform/libs/core/fields/Identifiers.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PrzyciskZIkona.h"

#include <cctype>

namespace zv {

PoleNipu::Lookup PoleNipu::rejestr;

namespace {

constexpr int kCodeLength = 2;
constexpr int kNumberLength = 20; // the tables' NIP columns
constexpr int kFetchIcon = 34;
constexpr int kGap = 2;

bool isLetter(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

} // namespace

PoleNipu::PoleNipu(Widget *parent, Point pos, Size size)
    : PoleSprawdzane(parent, pos, size, kCodeLength + kNumberLength, std::string(kLettersAndDigits) + " -",
                     /*upperCase=*/true)
{}

void PoleNipu::ustawDana(std::string nip, std::string kod)
{
    m_nip = std::move(nip);
    m_kod = std::move(kod);
    PoleTekstowe::ustawDana(m_kod + m_nip);
}

void PoleNipu::typed()
{
    // Two letters in front are the country code.
    std::string shown = text::trimLeft(pobierzTekst());
    if (shown.size() >= 2 && isLetter(shown[0]) && isLetter(shown[1])) {
        m_kod = shown.substr(0, 2);
        m_nip = text::trim(shown.substr(2));
    } else {
        m_kod.clear();
        m_nip = text::trim(shown);
    }
}

bool PoleNipu::brakWartosci() const
{
    return text::isBlank(m_nip);
}

std::string PoleNipu::problem() const
{
    if (brakWartosci() || !(m_kod.empty() || m_kod == "PL"))
        return {};
    auto digits = ident::digitsOf(text::trim(m_nip));
    if (!digits || digits->size() != 10)
        return "Numer NIP jest nieprawidłowy. Polski numer NIP składa się z 10 cyfr.";
    if (!ident::isNip(*digits))
        return "Numer NIP jest nieprawidłowy: cyfra kontrolna nie zgadza się z numerem.";
    return {};
}

void PoleNipu::rejestrKontrahentow(EntryAction onEntry, std::vector<Value> sources)
{
    m_onEntry = std::move(onEntry);
    m_sources = std::move(sources);
    if (m_lookupButton || !parent())
        return;
    const Size size = currentSize();
    const int side = size.height > 0 ? size.height : 20;
    m_lookupButton = make<PrzyciskGraficzny>(
        parent(), Point{currentPos().x + size.width + kGap, currentPos().y}, Size{side, side}, kFetchIcon);
    m_lookupButton->tabStop = false;
    m_lookupButton->helpLink = "Pobierz dane z rejestru na podstawie numeru NIP";
    m_lookupButton->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        if (brakWartosci()) {
            NIEPOWODZENIE("Wprowadź numer NIP, aby pobrać dane z rejestru.");
            return;
        }
        // The program's lookup says itself why it found nothing (the
        // register unavailable, or no such number): one message, not two.
        if (!pobierzZRejestruKontrahentow() && !rejestr)
            POWIADOMIENIE("Nie znaleziono w rejestrze danych dla numeru NIP " + text::trim(m_nip) + ".");
    };
    if (isCreated())
        m_lookupButton->create(m_lookupButton->helpLink);
}

void PoleNipu::destroy()
{
    if (m_lookupButton)
        m_lookupButton->destroy();
    m_lookupButton = nullptr;
    PoleSprawdzane::destroy();
}

bool PoleNipu::pobierzZRejestruKontrahentow(bool asked)
{
    if (!m_onEntry || !rejestr || brakWartosci())
        return false;
    ObjectRef entry = rejestr(text::trim(m_nip), m_kod, m_sources, asked);
    if (!entry)
        return false;
    auto action = m_onEntry;
    action(entry);
    return true;
}

bool PoleNipu::rejestrKontrahentowWybierz(EntryAction onEntry, std::vector<Value> sources)
{
    rejestrKontrahentow(std::move(onEntry), std::move(sources));
    return pobierzZRejestruKontrahentow(false);
}

} // namespace zv
