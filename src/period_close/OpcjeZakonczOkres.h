// The option rows of the month-end close in the options editor:
//  - OpcjeZakonczOkres: the page row of the PDF password ("Hasło PDF",
//    a masked field) that loads and stores Opcje:cZakonczOkresKsiegowyHaslo;
//  - OpcjeZakonczOkresZalacznik: the "Twórz" / "Załącz" boxes of one
//    document kind, bound to a macro pair "create macro;attach macro";
//  - PoleMakrZakonczeniaOkresu: buttons that insert the mail macros into a
//    text field.
#pragma once

#include "platform/runtime/Object.h"
#include "platform/ui/OpcjeCustom.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/WdgStaticScalable.h"

#include <memory>
#include <string>
#include <vector>

namespace zv {

class PoleZakonczOkresHaslo : public WdgStaticScalable {
public:
    PoleZakonczOkresHaslo(Widget *parent, Point pos, Size size);
    std::string_view className() const override { return "POLEZAKONCZOKRESHASLO"; }
    // Builds the label and the field and shows the stored password.
    void utworz();
    void wczytaj();
    void zapisz();
    PoleTekstowe *oHaslo = nullptr;
};

class OpcjeZakonczOkres : public OpcjeCustom {
public:
    explicit OpcjeZakonczOkres(Widget *page);
    std::string_view className() const override { return "OPCJEZAKONCZOKRES"; }
    static int count() { return 1; }
    int tworzPola(int y) override;
    bool poprawnie() override { return true; }
    void wczytaj() override;
    void zapisz() override;
    std::string scope() const override { return "USTAW"; }
    PoleZakonczOkresHaslo *oPole = nullptr;
};

// What the create/attach rows read and store their boxes through: a macro
// names a company setting of the close, "!" before it meaning the box is
// ticked while the setting is empty (the not-created and not-ticked flags).
class OpcjeMakr : public Object {
public:
    virtual bool getValueFromMacro(const std::string &macro) const;
    virtual void materializeMacroValue(const std::string &macro, bool value);
    virtual std::string getScopeFromMacro(const std::string &macro) const;
};

class OpcjeZakonczOkresZalacznik : public OpcjeCustom {
public:
    OpcjeZakonczOkresZalacznik(Widget *page, const std::string &makra, std::string nazwa,
                               std::shared_ptr<OpcjeMakr> opcje);
    std::string_view className() const override { return "OPCJEZAKONCZOKRESZALACZNIK"; }
    static int count() { return 1; }
    int tworzPola(int y) override;
    // Registers a control that follows "Twórz" (enabled while it is ticked).
    OpcjeZakonczOkresZalacznik &kontroluje(Widget *control);
    bool poprawnie() override { return true; }
    void wczytaj() override;
    void zapisz() override;
    // Keeps "Załącz" in line with "Twórz"; box 1 or 2 was just changed by
    // the user, 0 when loading.
    void zmianaZaznacznia(int box = 0);
    std::string scope() const override;

    std::string cMacroTworz;
    std::string cMacroDolacz;
    std::shared_ptr<OpcjeMakr> oOpcje;
    std::string cNazwaOpcji;
    PoleZaznaczenia *oPoleTworz = nullptr;
    PoleZaznaczenia *oPoleDolacz = nullptr;
    std::vector<Widget *> aKontrola;

private:
    void ustawKontrolki();
};

class PoleMakrZakonczeniaOkresu : public WdgStaticScalable {
public:
    PoleMakrZakonczeniaOkresu(Widget *parent, Point pos, Size size);
    std::string_view className() const override { return "POLEMAKRZAKONCZENIAOKRESU"; }
    void wstaw(const std::string &macro);
    // The field the buttons insert into; nothing happens while it is unset.
    PoleTekstowe *oPole = nullptr;
};

// Adds the password row to the options editor's page "PDF" and the
// create/attach rows to its page "Zakończenie okresu".
void registerPeriodCloseOptionRows();

} // namespace zv
