#include "platform/libs/core/fields/FieldsPublicNames.h"

#include "platform/libs/core/fields/PoleEmail.h"
#include "platform/libs/core/fields/PoleEndpoint.h"
#include "platform/libs/core/fields/PoleEori.h"
#include "platform/libs/core/fields/PoleIln.h"
#include "platform/libs/core/fields/PoleKodu.h"
#include "platform/libs/core/fields/PoleKoduTytuluUbezpieczenia.h"
#include "platform/libs/core/fields/PoleKontaBankowego.h"
#include "platform/libs/core/fields/PoleKraju.h"
#include "platform/libs/core/fields/PoleMikrorachunku.h"
#include "platform/libs/core/fields/PoleNipu.h"
#include "platform/libs/core/fields/PoleNrs.h"
#include "platform/libs/core/fields/PoleRegonu.h"
#include "platform/libs/core/fields/PoleUrzeduSkarbowego.h"
#include "platform/libs/core/fields/PoleWojewodztwa.h"
#include "platform/libs/core/fields/PoleWybiorcze.h"
#include "platform/libs/core/fields/PrzyciskWspolnika.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Gui.h"

namespace zv {

namespace {

std::string textArg(const Args &args, std::size_t i)
{
    return i < args.size() && args[i].isText() ? args[i].asText() : std::string();
}

Widget &widgetOf(const FieldHandle &handle)
{
    Widget *w = handle.widget();
    if (!w)
        throw RuntimeError("The field is gone");
    return *w;
}

Value valueOf(Widget &w)
{
    if (auto *f = dynamic_cast<PoleNipu *>(&w))
        return Value(f->pobierzDana());
    if (auto *f = dynamic_cast<PoleListy *>(&w))
        return Value(f->pobierzDana());
    if (auto *f = dynamic_cast<PrzyciskWspolnika *>(&w))
        return Value(f->pobierzDana());
    if (auto *f = dynamic_cast<PoleTekstowe *>(&w))
        return Value(f->pobierzDana());
    if (auto *f = dynamic_cast<Field *>(&w))
        return f->value();
    return {};
}

void setValue(Widget &w, const Args &args)
{
    std::string first = textArg(args, 0);
    std::string second = textArg(args, 1);
    if (auto *f = dynamic_cast<PoleNipu *>(&w))
        f->ustawDana(first, second);
    else if (auto *f = dynamic_cast<PoleMikrorachunku *>(&w))
        f->ustawDana(first, second);
    else if (auto *f = dynamic_cast<PoleNrs *>(&w))
        f->ustawDana(first, second);
    else if (auto *f = dynamic_cast<PoleKontaBankowego *>(&w))
        f->ustawDana(first);
    else if (auto *f = dynamic_cast<PoleListy *>(&w))
        f->ustawDana(first);
    else if (auto *f = dynamic_cast<PrzyciskWspolnika *>(&w))
        f->ustawDana(first);
    else if (auto *f = dynamic_cast<PoleTekstowe *>(&w))
        f->ustawDana(first);
}

Point pointArg(const Args &args, std::size_t i)
{
    if (i >= args.size() || !args[i].isArray())
        return {};
    const Array &a = *args[i].asArrayRef();
    auto n = [&](std::size_t k) {
        return k < a.size() && a[k].isNumber() ? int(a[k].asNumber().toInteger()) : 0;
    };
    return {n(0), n(1)};
}

} // namespace

FieldHandle::FieldHandle(Widget &widget) : m_id(widget.id()) {}

Widget *FieldHandle::widget() const
{
    Widget *w = gui().find(m_id);
    return w && !w->isDestroyed() ? w : nullptr;
}

ObjectRef fieldHandle(Widget &widget)
{
    return std::make_shared<FieldHandle>(widget);
}

FieldPlace fieldPlace(const Args &args, Size defaultSize)
{
    auto parent = args.empty() ? nullptr : args[0].objectAs<FieldHandle>();
    Widget *parentWidget = parent ? parent->widget() : nullptr;
    if (!parentWidget)
        throw RuntimeError("A field needs its parent");
    Point size = pointArg(args, 2);
    return {parentWidget, pointArg(args, 1),
            size.x > 0 ? Size{size.x, size.y > 0 ? size.y : 20} : defaultSize};
}

const ClassInfo &FieldHandle::info()
{
    using Fn = std::function<Value(FieldHandle &, const Args &)>;
    static const ClassInfo k =
        ClassBuilder<FieldHandle>("FieldHandle")
            .method("pobierzDana", Fn([](FieldHandle &h, const Args &) { return valueOf(widgetOf(h)); }))
            .method("ustawDana", Fn([](FieldHandle &h, const Args &args) {
                        setValue(widgetOf(h), args);
                        return Value();
                    }))
            .method("pobierzKod", Fn([](FieldHandle &h, const Args &) {
                        auto *nip = dynamic_cast<PoleNipu *>(&widgetOf(h));
                        return nip ? Value(nip->pobierzKod()) : Value(std::string());
                    }))
            .method("waliduj", Fn([](FieldHandle &h, const Args &args) {
                        auto *field = dynamic_cast<PoleSprawdzane *>(&widgetOf(h));
                        bool tell = args.empty() || args[0].isNil() || args[0].asLogical();
                        return Value(!field || field->waliduj(tell));
                    }))
            .method("brakWartosci", Fn([](FieldHandle &h, const Args &) {
                        Value v = valueOf(widgetOf(h));
                        return Value(v.isNil() || (v.isText() && text::isBlank(v.asText())));
                    }))
            .method("wymagane", Fn([](FieldHandle &h, const Args &) {
                        if (auto *field = dynamic_cast<Field *>(&widgetOf(h)))
                            field->wymagane();
                        return Value(h.shared_from_this());
                    }))
            .method("create", Fn([](FieldHandle &h, const Args &args) {
                        Widget &w = widgetOf(h);
                        if (!args.empty() && args[0].isNumber())
                            w.create(int(args[0].asNumber().toInteger()));
                        else if (!args.empty() && args[0].isText())
                            w.create(args[0].asText());
                        else
                            w.create();
                        return Value(h.shared_from_this());
                    }))
            .method("show", Fn([](FieldHandle &h, const Args &) {
                        widgetOf(h).show();
                        return Value();
                    }))
            .method("hide", Fn([](FieldHandle &h, const Args &) {
                        widgetOf(h).hide();
                        return Value();
                    }))
            .method("enable", Fn([](FieldHandle &h, const Args &) {
                        widgetOf(h).enable();
                        return Value();
                    }))
            .method("disable", Fn([](FieldHandle &h, const Args &) {
                        widgetOf(h).disable();
                        return Value();
                    }))
            .build();
    return k;
}

void registerCoreFieldsPublicNames(PublicNames &names)
{
    addField<PoleNipu>(names, "POLENIPU", {160, 20});
    addField<PoleRegonu>(names, "POLEREGONU", {130, 20});
    addField<PoleEori>(names, "POLEEORI", {120, 20});
    addField<PoleUrzeduSkarbowego>(names, "POLEURZEDUSKARBOWEGO", {510, 20});
    addField<PoleMikrorachunku>(names, "POLEMIKRORACHUNKU", {230, 20});
    addField<PoleKraju>(names, "POLEKRAJU", {180, 20});
    addField<PoleWojewodztwa>(names, "POLEWOJEWODZTWA", {200, 20});
    addField<PoleKodu>(names, "POLEKODU", {60, 20});
    addField<PoleIln>(names, "POLEILN", {200, 20});
    addField<PoleEndpoint>(names, "POLEENDPOINT", {200, 20});
    addField<PoleEmail>(names, "POLEEMAIL", {300, 20});
    addField<PoleKoduTytuluUbezpieczenia>(names, "POLEKODUTYTULUUBEZPIECZENIA", {60, 20});
    addField<PoleNrs>(names, "POLENRS", {230, 20});
    addField<PrzyciskWspolnika>(names, "PRZYCISKWSPOLNIKA", {200, 20});
    addField<PoleKontaBankowego>(names, "POLEKONTABANKOWEGO", {510, 20});
    // POLEWYBIORCZE(oParent, {x, y}, {w, h}, nMaxLength, cAllowed)
    names.addClass("POLEWYBIORCZE", [](const Args &args) -> ObjectRef {
        FieldPlace at = fieldPlace(args, {0, 20});
        int maxLength = args.size() > 3 && args[3].isNumber() ? int(args[3].asNumber().toInteger()) : 0;
        auto *field = make<PoleWybiorcze>(at.parent, at.pos, at.size, maxLength, textArg(args, 4));
        return fieldHandle(*field);
    });
}

} // namespace zv
