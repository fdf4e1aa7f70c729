#include "shell/PasekNarzedzi.h"

#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/macro/Macro.h"

namespace zv {
namespace {

// One flag for the whole process: a toolbar function that runs its own event
// loop keeps it set, so clicks meanwhile are turned away.
bool g_zajety = false;

class Zajetosc {
public:
    Zajetosc() { g_zajety = true; }
    ~Zajetosc() { g_zajety = false; }
    Zajetosc(const Zajetosc &) = delete;
    Zajetosc &operator=(const Zajetosc &) = delete;
};

std::string zamien(std::string_view s, std::string_view what, std::string_view with)
{
    std::string out;
    std::size_t pos = 0;
    while (true) {
        std::size_t hit = s.find(what, pos);
        if (hit == std::string_view::npos)
            break;
        out.append(s.substr(pos, hit - pos));
        out.append(with);
        pos = hit + what.size();
    }
    out.append(s.substr(pos));
    return out;
}

void zglosBlad(const RuntimeError &error)
{
    const ErrorHandler &handler = session().errorHandler();
    if (handler)
        handler(error);
    else
        throw error;
}

} // namespace

std::string kluczPrzycisku(int slot)
{
    return "Przycisk " + std::to_string(slot);
}

std::vector<std::string> wpisyPaska(const SettingsStore &store, int n)
{
    std::vector<std::string> entries;
    for (int slot = 1; slot <= n; ++slot) {
        std::string value = store.get(kSekcjaPaska, kluczPrzycisku(slot));
        if (value.empty())
            break;
        entries.push_back(std::move(value));
    }
    return entries;
}

std::string zakodujApostrofy(std::string_view macro)
{
    return zamien(macro, "'", kApostrof);
}

std::string odkodujApostrofy(std::string_view encoded)
{
    return zamien(encoded, kApostrof, "'");
}

bool warunekSpelniony(std::string_view condition)
{
    std::string text = text::trim(condition);
    if (text.empty())
        return true;
    return !isEmpty(evalMacro(session(), text));
}

bool paskiemZajety()
{
    return g_zajety;
}

void uruchomZPaskaNarzedzi(std::string_view encoded)
{
    if (g_zajety)
        return;
    Zajetosc busy;
    std::string text = text::trim(odkodujApostrofy(encoded));
    try {
        // The text is the body of a block without parameters: running it is
        // running its expressions once, in order.
        Result<Macro> macro = compileMacro(text);
        if (!macro)
            throw RuntimeError(macro.status().message(), text);
        macro->evaluate(session());
    } catch (const RuntimeError &error) {
        zglosBlad(error);
    }
}

std::string tekstOkresu(const Value &miesiace, int miesiac, int rok)
{
    std::string name;
    if (miesiace.isArray()) {
        const Array &months = miesiace.asArray();
        if (miesiac >= 1 && miesiac <= static_cast<int>(months.size()) && months[miesiac - 1].isText())
            name = months[miesiac - 1].asText();
    }
    std::string year = std::to_string(rok);
    if (year.size() > 2)
        year = year.substr(year.size() - 2);
    return text::left(text::trim(name), 3) + " '" + year;
}

std::string podgladNotatek(const std::optional<std::string> &notes)
{
    std::string text = notes.value_or("");
    if (text::length(text) > 15)
        text = text::left(text, 15) + "...";
    if (text.empty() || text.find_first_not_of(" \t\r\n") == std::string::npos)
        return "Brak";
    return text;
}

const std::string kPowiadomienieONiezaksiegowanych =
    "Uwaga!\r\n"
    "\r\n"
    "Włączasz uwzględnianie dokumentów niezaksięgowanych we wszystkich zestawieniach podatkowych oraz "
    "wyliczeniach podatku.\r\n"
    "\r\n"
    "Od teraz dokumenty **niezaksięgowane** będą uwzględniane w zestawieniach podatkowych, takich jak:\r\n"
    "- PKPiR\r\n"
    "- Ewidencja przychodów\r\n"
    "- Ewidencja VAT\r\n"
    "- PIT-5 / PIT-5L\r\n"
    "- DRA\r\n"
    "- JPK\r\n"
    "- oraz inne zestawienia podatkowe\r\n"
    "\r\n"
    "To ustawienie zostanie **automatycznie wyłączone** po ponownym uruchomieniu programu.";

} // namespace zv
