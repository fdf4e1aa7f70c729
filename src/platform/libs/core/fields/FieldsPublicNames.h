// The core library's specialised fields by their public names. A library
// or a macro text that builds a form by name writes
// `POLENIPU():new(oParent, {x, y}, {width, height})` and gets a FieldHandle,
// which answers the field's operations by name (ustawDana, pobierzDana,
// pobierzKod, waliduj, brakWartosci, wymagane, create, show, hide, enable,
// disable). The parent is a FieldHandle too: fieldHandle() makes one for
// any widget of the program, a window's drawing area say.
#pragma once

#include "platform/runtime/Object.h"
#include "platform/runtime/PublicNames.h"
#include "platform/ui/Event.h"
#include "platform/ui/Widget.h"

#include <string_view>

namespace zv {

class Widget;

class FieldHandle : public Object {
public:
    explicit FieldHandle(Widget &widget);
    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }

    // The widget, or nullptr once it is gone.
    Widget *widget() const;

private:
    WidgetId m_id;
};

ObjectRef fieldHandle(Widget &widget);

// Where a widget made by name goes: `KLASA():new(oParent, {x, y}, {width,
// height})`, a FieldHandle as the parent (RuntimeError without one); a
// missing size takes `defaultSize`, a missing height 20.
struct FieldPlace {
    Widget *parent = nullptr;
    Point pos;
    Size size;
};
FieldPlace fieldPlace(const Args &args, Size defaultSize);

// Registers widget class T, constructed with (parent, pos, size), under
// `name`; `new` gives the new widget's FieldHandle.
template <class T>
void addField(PublicNames &names, std::string_view name, Size defaultSize)
{
    names.addClass(name, [defaultSize](const Args &args) -> ObjectRef {
        FieldPlace at = fieldPlace(args, defaultSize);
        return fieldHandle(*make<T>(at.parent, at.pos, at.size));
    });
}

void registerCoreFieldsPublicNames(PublicNames &names);

} // namespace zv
