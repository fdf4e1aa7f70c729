// The owner's posting and tax-settlement choices as drop-downs, each turning
// its selected option into the value the partner record stores.
//
// Every drop-down is given a box reaching 180 px below the visible 20-px
// field (the room of its open list): asked at {x, y} with {w, 20} it stands
// at {x, y - 180} with {w, 200}. The option lists are fixed when the field
// is built, from RokKsiegowy and the company.
#pragma once

#include "platform/runtime/Value.h"
#include "platform/ui/PoleZwijane.h"

#include <optional>
#include <string>

namespace zv {

// A drop-down with the list room added below the asked box.
class PoleUstawieniaWspolnika : public PoleZwijane {
public:
    static constexpr int kListRoom = 180;
    PoleUstawieniaWspolnika(Widget *parent, Point pos, Size size);
    // The position the creator asked for (the base's, 180 px higher).
    Point askedPos() const { return {PoleZwijane::currentPos().x, PoleZwijane::currentPos().y + kListRoom}; }
};

// Social (ZUS) contributions: posted to the book (true) or deducted from income.
class KsiegowanieZUSdoPKPiR : public PoleUstawieniaWspolnika {
public:
    KsiegowanieZUSdoPKPiR(Widget *parent, Point pos, Size size);
    std::string_view className() const override { return "KSIEGOWANIEZUSDOPKPIR"; }
    Point currentPos() const { return askedPos(); }
    bool pobierzDana() const;
    // The editor's second argument at load is not used here.
    void ustawDana(bool value, const Value &unused = {});
};

// Labour Fund contributions: posted to the book (true) or added to costs in PIT-5.
class KsiegowanieFPdoPKPiR : public PoleUstawieniaWspolnika {
public:
    KsiegowanieFPdoPKPiR(Widget *parent, Point pos, Size size);
    std::string_view className() const override { return "KSIEGOWANIEFPDOPKPIR"; }
    bool pobierzDana() const;
    void ustawDana(bool value);
};

// Health contributions: 1 posted to the book, 2 deducted from income, 3 added to costs.
class KsiegowanieZdrowotneDoPKPiR : public PoleUstawieniaWspolnika {
public:
    KsiegowanieZdrowotneDoPKPiR(Widget *parent, Point pos, Size size);
    std::string_view className() const override { return "KSIEGOWANIEZDROWOTNEDOPKPIR"; }
    Point currentPos() const { return askedPos(); }
    bool pobierzDana() const { return PKPiR_Z(); }
    // A logical (true 1, false 2) or a pair {book, costs}; anything else
    // changes nothing. The second argument is the base's and is not needed.
    void ustawDana(const Value &value, const Value &unused = {});
    bool PKPiR_Z() const { return position() == 1; }
    bool ZDRO_PIT() const { return position() == 3; }
};

// Paid contributions deducted in the same month (true) or by a day of the next one.
class SkladkiOdliczaneWDanymMiesiacu : public PoleUstawieniaWspolnika {
public:
    SkladkiOdliczaneWDanymMiesiacu(Widget *parent, Point pos, Size size);
    std::string_view className() const override { return "SKLADKIODLICZANEWDANYMMIESIACU"; }
    Point currentPos() const { return askedPos(); }
    bool pobierzDana() const;
    void ustawDana(bool value);
};

// The income-tax return: 0 "PIT-5 oraz PIT-5L", 1 "PIT-5", 2 "PIT-5L".
class PoleRozliczeniePodatkuDochodowego : public PoleUstawieniaWspolnika {
public:
    PoleRozliczeniePodatkuDochodowego(Widget *parent, Point pos, Size size);
    std::string_view className() const override { return "POLEROZLICZENIEPODATKUDOCHODOWEGO"; }
    // By the shown text; 0 for any other text and for nothing selected.
    int pobierzDana() const;
    // 0, 1 or 2 select their option (0 falls back to "PIT-5" when the
    // joint option is not offered); any other value, and a value whose
    // option is not offered, changes nothing. Returns its argument.
    Value ustawDana(const Value &value);

    // A new record's settlement: the first option offered, so that what the
    // field shows is what the record stores: the joint option (0) up to
    // 2021, otherwise "PIT-5" (1).
    void selectFirstOption();
    // Whether one of the offered options is shown (not so after loading a
    // stored value the list does not offer).
    bool showsOption() const;
    // The value the field shows once `stored` is loaded into it with nothing
    // selected. A stored 0 shows as "PIT-5" where the joint option is not
    // offered, so an unchanged record compares with this, not with `stored`.
    int valueShownFor(const Value &stored) const;

private:
    static int valueOf(const std::string &shown);
    bool offers(const std::string &text) const;
    // The option ustawDana shows for `value`; nothing when it changes nothing.
    std::optional<std::string> textFor(const Value &value) const;
};

} // namespace zv
