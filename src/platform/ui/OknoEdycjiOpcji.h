// The options editor: one tab per page, each page built of option rows
// (OpcjeCustom) that the owners of the options register by page name.
// Stworz(page) opens it at that page, or brings the open editor to it, and
// returns at once. OK stores every row when every row agrees (poprawnie),
// then runs the session's save hook.
#pragma once

#include "platform/ui/OknoModalne.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zv {

class GrupaZakladek;
class OpcjeCustom;

class OknoEdycjiOpcji : public OknoModalne {
public:
    using RowFactory = std::function<OpcjeCustom *(Widget *page, int y)>;

    // The rows of the pages, in the order registered (a session component).
    struct Pages {
        std::vector<std::pair<std::string, std::vector<RowFactory>>> pages;
        // Run after the rows stored their values (the options object saves).
        std::function<void()> saved;
        // Run after that, for what shows the options at once (the main
        // window's toolbar takes a new size).
        std::function<void()> applied;
    };
    static Pages &pages();
    // Adds a row to a page, making the page when it is new.
    static void dodajWiersz(const std::string &page, RowFactory factory);

    static std::shared_ptr<OknoEdycjiOpcji> Stworz(const std::string &page = {});

    OknoEdycjiOpcji();
    std::string_view className() const override { return "OKNOEDYCJIOPCJI"; }
    bool init() override;
    void showPage(const std::string &page);
    std::string activePage() const;
    // OK: check, store, save, close; false when a row refused.
    bool zatwierdz();
    const std::vector<OpcjeCustom *> &rows() const { return m_rows; }

private:
    GrupaZakladek *m_tabs = nullptr;
    std::vector<OpcjeCustom *> m_rows;
};

} // namespace zv
