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

void registerCoreFieldsPublicNames(PublicNames &names);

} // namespace zv
