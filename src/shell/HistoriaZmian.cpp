#include "shell/HistoriaZmian.h"

#include "platform/runtime/CodePage.h"
#include "platform/services/Ustawienia.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PoleOpisu.h"
#include "shell/PierwszyStartUslugi.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zv {

namespace {

bool pusta(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::string czytaj(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

std::string HistoriaZmian::sciezkaPliku()
{
    return (std::filesystem::path(katalogProgramu()) / "Poprawki.text").string();
}

std::string HistoriaZmian::wybierzZmiany(std::string_view bytes, const std::string &ostatniaWersja)
{
    const std::string text = decode(bytes, CodePage::Cp1250);
    const std::string stop = "Wersja " + ostatniaWersja;
    std::string out;
    int held = 0;
    std::size_t start = 0;
    for (int number = 1; start <= text.size(); ++number) {
        std::size_t end = text.find("\r\n", start);
        const bool lastLine = end == std::string::npos;
        std::string_view line(text.data() + start, (lastLine ? text.size() : end) - start);
        start = lastLine ? text.size() + 1 : end + 2;
        if (number < 3)
            continue;
        if (line == stop)
            break;
        if (pusta(line)) {
            if (!out.empty())
                ++held;
            continue;
        }
        for (; held > 0; --held)
            out += "\r\n";
        out.append(line);
        out += "\r\n";
    }
    return out;
}

bool HistoriaZmian::init()
{
    const std::string path = sciezkaPliku();
    const bool exists = std::filesystem::is_regular_file(path);
    if (!m_menu) {
        if (!exists)
            return false;
        SettingsStore store = USTAWIENIA::ini("Ustawienia", true);
        cOstatniaWersja = store.get("Aktualizacja", "OstatniaWersja");
        const std::string current = numerWersji();
        if (cOstatniaWersja == current)
            return false;
        // The version counts as seen from here on, whatever happens to the window.
        store.update("Aktualizacja", "OstatniaWersja", current);
        (void)store.save();
    } else {
        cOstatniaWersja.clear();
        if (!exists) {
            NIEPOWODZENIE(kBrakPliku);
            return false;
        }
    }
    OknoKreatora::init("Historia zmian", 126);
    return true;
}

void HistoriaZmian::content()
{
    m_tekst = make<PoleOpisu>(drawingArea(), Point{80, 55}, Size{410, 165}, false, true);
    const std::string shown = wybierzZmiany(czytaj(sciezkaPliku()), cOstatniaWersja);
    m_tekst->ustawDana(shown.empty() ? std::string(kBrakZmian) : shown);
}

void HistoriaZmian::dostosuj()
{
    if (m_tekst) {
        const Size area = drawingAreaCurrentSize();
        m_tekst->setSize({area.width - 80 - 10, area.height - 55 - 50});
    }
    OknoKreatora::dostosuj();
}

} // namespace zv
