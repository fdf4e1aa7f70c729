// NIP field: a tax number with its country code. The user types the code in
// front of the number ("PL1234563218", or the number alone); code sets both
// apart with ustawDana(nip, kod) and reads them apart. A Polish number (no
// code, or "PL") must pass its check digit; other countries' numbers are
// taken as they are.
//
// Register lookup: rejestrKontrahentow(action, sources) turns it on and puts
// a small "fetch" button right of the field, with which the user looks the
// number up; the program supplies the lookup itself in PoleNipu::rejestr,
// which receives the number, its country code, the sources (empty for
// the default ones) and whether the user asked, and answers the register
// entry, or null when nothing was found, after telling the user why (the
// field adds nothing then; a lookup the user did not ask for keeps quiet
// about a register that cannot be reached).
#pragma once

#include "platform/libs/core/fields/PoleSprawdzane.h"
#include "platform/runtime/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zv {

class PrzyciskGraficzny;

class PoleNipu : public PoleSprawdzane {
public:
    using EntryAction = std::function<void(const ObjectRef &entry)>;
    using Lookup = std::function<ObjectRef(const std::string &nip, const std::string &kod,
                                           const std::vector<Value> &sources, bool asked)>;

    PoleNipu(Widget *parent, Point pos, Size size = {160, 20});
    std::string_view className() const override { return "POLENIPU"; }
    std::string_view kindName() const override { return "NIP"; }

    // The number, without its country code.
    const std::string &pobierzDana() const { return m_nip; }
    // The country code, "" when none.
    const std::string &pobierzKod() const { return m_kod; }
    void ustawDana(std::string nip, std::string kod = {});
    bool brakWartosci() const;
    bool holdsNothing() const override { return brakWartosci(); }
    Value value() const override { return Value(m_nip); }
    std::string problem() const override;

    // Register lookup: `sources` empty means the default sources.
    void rejestrKontrahentow(EntryAction onEntry, std::vector<Value> sources = {});
    bool hasRegisterLookup() const { return static_cast<bool>(m_onEntry); }
    // Looks the field's number up and hands the entry found to the entry
    // action: true when one was found and handed over. `asked`: the user
    // asked for it (the button), not the window on its own.
    bool pobierzZRejestruKontrahentow(bool asked = true);
    // Sets the entry action and sources, then looks up at once, on the
    // window's own account.
    bool rejestrKontrahentowWybierz(EntryAction onEntry, std::vector<Value> sources = {});

    // Takes the lookup button away with the field.
    void destroy() override;

    // The button that starts the lookup, once the lookup is on.
    PrzyciskGraficzny *przyciskRejestru() const { return m_lookupButton; }

    // The register lookup the program provides; none means nothing is found.
    static Lookup rejestr;

protected:
    void typed() override;

private:
    std::string m_nip;
    std::string m_kod;
    EntryAction m_onEntry;
    std::vector<Value> m_sources;
    PrzyciskGraficzny *m_lookupButton = nullptr;
};

} // namespace zv
