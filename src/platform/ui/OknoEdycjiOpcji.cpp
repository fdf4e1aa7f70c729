#include "platform/ui/OknoEdycjiOpcji.h"

#include "platform/runtime/Session.h"
#include "platform/ui/GrupaZakladek.h"
#include "platform/ui/Gui.h"
#include "platform/ui/OpcjeCustom.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PrzyciskZIkona.h"

#include <algorithm>

namespace zv {
namespace {

constexpr Size kWindowSize{620, 520};
constexpr const char *kTitle = "Opcje programu";

} // namespace

OknoEdycjiOpcji::Pages &OknoEdycjiOpcji::pages()
{
    return session().component<Pages>();
}

void OknoEdycjiOpcji::dodajWiersz(const std::string &page, RowFactory factory)
{
    auto &all = pages().pages;
    for (auto &[name, rows] : all) {
        if (name == page) {
            rows.push_back(std::move(factory));
            return;
        }
    }
    all.push_back({page, {std::move(factory)}});
}

std::shared_ptr<OknoEdycjiOpcji> OknoEdycjiOpcji::Stworz(const std::string &page)
{
    for (const auto &w : gui().windows()) {
        if (auto open = std::dynamic_pointer_cast<OknoEdycjiOpcji>(w); open && open->status() == 1) {
            if (!page.empty())
                open->showPage(page);
            open->setFocus();
            return open;
        }
    }
    auto editor = gui().open<OknoEdycjiOpcji>();
    if (editor && !page.empty())
        editor->showPage(page);
    return editor;
}

OknoEdycjiOpcji::OknoEdycjiOpcji() : OknoModalne(kWindowSize, kTitle) {}

bool OknoEdycjiOpcji::init()
{
    m_tabs = make<GrupaZakladek>(drawingArea(), Point{5, 45}, Point{5, 5});
    for (auto &[name, factories] : pages().pages) {
        Widget *tab = m_tabs->dodaj(name);
        // The rows stand on a panel filling the tab: rows that do not fit
        // the tab are reached by scrolling it.
        auto *page = make<Panel>(tab, Point{0, 0}, tab->currentSize());
        const std::size_t first = m_rows.size();
        int y = page->currentSize().height - 40, lowest = 0;
        for (auto &factory : factories) {
            OpcjeCustom *row = factory ? factory(page, y) : nullptr;
            if (!row)
                continue;
            y = row->tworzPola(y);
            lowest = std::min(lowest, row->currentPos().y);
            m_rows.push_back(row);
        }
        // Rows laid out below the tab's bottom edge: every row moves up by
        // as much, so the top row stays where it was and the panel scrolls.
        if (lowest < 0) {
            for (std::size_t i = first; i < m_rows.size(); ++i) {
                const Point at = m_rows[i]->currentPos();
                m_rows[i]->setPos({at.x, at.y - lowest});
            }
        }
        page->arrange();
    }
    for (OpcjeCustom *row : m_rows)
        row->wczytaj();
    auto *ok =
        make<PrzyciskZIkona>(drawingArea(), Point{kWindowSize.width - 215, 10}, Size{100, 25}, "OK", 9);
    ok->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) { zatwierdz(); };
    auto *cancel =
        make<PrzyciskZIkona>(drawingArea(), Point{kWindowSize.width - 110, 10}, Size{100, 25}, "Anuluj", 10);
    cancel->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) { destroy(); };
    show();
    return true;
}

void OknoEdycjiOpcji::showPage(const std::string &page)
{
    if (m_tabs)
        m_tabs->UstawAktywna(page);
}

std::string OknoEdycjiOpcji::activePage() const
{
    if (!m_tabs || m_tabs->active() == 0)
        return {};
    return m_tabs->Zakladka[m_tabs->active() - 1]->caption();
}

bool OknoEdycjiOpcji::zatwierdz()
{
    for (OpcjeCustom *row : m_rows) {
        if (!row->poprawnie())
            return false;
    }
    for (OpcjeCustom *row : m_rows)
        row->zapisz();
    if (auto saved = pages().saved)
        saved();
    destroy();
    if (auto applied = pages().applied)
        applied();
    return true;
}

} // namespace zv
